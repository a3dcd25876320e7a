#pragma once
// Buttons: menu items inside a menu, which takes touches before layers and swallows what it claims.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace engine {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;
    MenuItem();
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Runs the call-back when enabled.
    virtual void activate();
    // The touchable area in the parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Shows the normal image, the selected one while pressed, the disabled one when disabled.
class MenuItemSprite : public MenuItem {
  public:
    static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> selected, Callback callback);
    static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> selected, RefPtr<Node> disabled,
                                         Callback callback);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    std::string displayName() const override;

  protected:
    void initWithImages(RefPtr<Node> normal, RefPtr<Node> selected, RefPtr<Node> disabled, Callback callback);
    void updateImagesVisibility();

  private:
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
  public:
    // Null when the normal picture is missing (reported); a missing selected picture falls back to
    // the normal one.
    static RefPtr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                        Callback callback);
    static RefPtr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile, Callback callback);
};

// Grows to 1.2 times its size while pressed and shrinks back when released.
class MenuItemLabel : public MenuItem {
  public:
    static RefPtr<MenuItemLabel> create(const RefPtr<Node>& label, Callback callback);
    Node* getLabel() const { return label_; }
    std::string displayName() const override;
    void selected() override;
    void unselected() override;
    void activate() override;

  private:
    void zoomTo(float scale);
    Node* label_ = nullptr;
    float originalScale_ = 1;
};

class Menu : public Layer {
  public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> create(std::initializer_list<RefPtr<MenuItem>> items);
    static RefPtr<Menu> createWithItem(RefPtr<MenuItem> item);
    static RefPtr<Menu> createWithArray(const std::vector<RefPtr<MenuItem>>& items);
    Menu();

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void addChild(RefPtr<Node> child, int zOrder, int tag) override;
    using Node::addChild;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

  private:
    MenuItem* itemForTouch(Touch* touch) const;
    bool enabled_ = true;
    RefPtr<MenuItem> selectedItem_;
};

}  // namespace engine
