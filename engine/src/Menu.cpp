/*
 * Turns touches into presses on menu items. A Menu takes a touch that begins on a visible, enabled
 * item, moves the pressed look along as the finger slides, and activates the item under the finger
 * when the touch ends. Items show the press in their own way: MenuItemSprite switches between
 * child images, MenuItemLabel zooms with a short action. The pressed item is held in selectedItem_
 * from one touch call to the next.
 */
#include "engine/Menu.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TouchDispatcher.h"

namespace engine {

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    // The call-back may remove this item (a scene change); keep it alive until the call returns.
    RefPtr<Node> keep(this);
    // A copy is called, so a call-back that sets a new one on this item does not destroy the
    // function while it runs.
    auto callback = callback_;
    callback(this);
}

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Node> normal, RefPtr<Node> selected, Callback callback) {
    return create(std::move(normal), std::move(selected), nullptr, std::move(callback));
}

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Node> normal, RefPtr<Node> selected,
                                              RefPtr<Node> disabled, Callback callback) {
    // The normal image is required because initWithImages takes the item's size from it; the other
    // two may be null.
    if (!normal)
        return nullptr;
    auto item = makeRef<MenuItemSprite>();
    item->initWithImages(std::move(normal), std::move(selected), std::move(disabled), std::move(callback));
    return item;
}

void MenuItemSprite::initWithImages(RefPtr<Node> normal, RefPtr<Node> selected, RefPtr<Node> disabled,
                                    Callback callback) {
    setCallback(std::move(callback));
    // Puts an image at the item's lower left corner and returns a plain pointer to it. The pointer
    // stays good as long as the image remains a child, since the child list holds the reference. A
    // null image is passed through as null.
    auto place = [this](RefPtr<Node>& image) -> Node* {
        if (!image)
            return nullptr;
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        Node* raw = image.get();
        Node::addChild(image, 0, kNodeTagInvalid);
        return raw;
    };
    normal_ = place(normal);
    selectedImage_ = place(selected);
    disabled_ = place(disabled);
    // The normal image sets the size whichever image is showing, so the touch area does not change
    // during a press.
    setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // Exactly one image shows. A state without its own image falls back to the normal one: a
    // disabled item with no disabled image still shows normal_.
    bool showDisabled = !isEnabled() && disabled_;
    bool showSelected = isEnabled() && isSelected() && selectedImage_;
    if (normal_)
        normal_->setVisible(!showDisabled && !showSelected);
    if (selectedImage_)
        selectedImage_->setVisible(showSelected);
    if (disabled_)
        disabled_->setVisible(showDisabled);
}

void MenuItemSprite::selected() {
    // The base class goes first because updateImagesVisibility reads the state it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

std::string MenuItemSprite::displayName() const {
    return normal_ ? normal_->displayName() : std::string();
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                            Callback callback) {
    return create(normalFile, selectedFile, {}, std::move(callback));
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                            const std::string& disabledFile, Callback callback) {
    auto normal = Sprite::create(normalFile);
    if (!normal)
        return nullptr;
    RefPtr<Node> selected = selectedFile.empty() ? nullptr : RefPtr<Node>(Sprite::create(selectedFile));
    // A selected picture that was named but cannot be loaded is replaced by a second sprite of the
    // normal file, as a node of its own beside the first. A disabled picture that fails stays
    // null, and updateImagesVisibility falls back to the normal one.
    if (!selected && !selectedFile.empty())
        selected = Sprite::create(normalFile);
    RefPtr<Node> disabled = disabledFile.empty() ? nullptr : RefPtr<Node>(Sprite::create(disabledFile));
    auto item = makeRef<MenuItemImage>();
    item->initWithImages(normal, selected, disabled, std::move(callback));
    return item;
}

RefPtr<MenuItemLabel> MenuItemLabel::create(const RefPtr<Node>& label, Callback callback) {
    if (!label)
        return nullptr;
    auto item = makeRef<MenuItemLabel>();
    item->setCallback(std::move(callback));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(0, 0);
    item->label_ = label.get();
    item->setContentSize(label->getContentSize());
    item->Node::addChild(label, 0, kNodeTagInvalid);
    return item;
}

std::string MenuItemLabel::displayName() const {
    return label_ ? label_->displayName() : std::string();
}

namespace {
// Marks the zoom action so that a later press, release or activation can find and stop it among
// the item's other actions.
constexpr int kLabelZoomActionTag = 0xc0c1;
constexpr float kLabelZoomSeconds = 0.1f;
constexpr float kLabelZoomFactor = 1.2f;
}  // namespace

void MenuItemLabel::zoomTo(float scale) {
    auto zoom = ScaleTo::create(kLabelZoomSeconds, scale);
    zoom->setTag(kLabelZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::selected() {
    if (!isEnabled())
        return;
    MenuItem::selected();
    // A press during the shrink continues from the size before the first press.
    if (Action* zoom = getActionByTag(kLabelZoomActionTag))
        stopAction(zoom);
    else
        originalScale_ = getScale();
    // The target is worked out from the resting scale, not the current one: with a resting scale
    // of 1, a press that comes at 1.1 during the shrink still grows to 1.2, not to 1.32.
    zoomTo(originalScale_ * kLabelZoomFactor);
}

void MenuItemLabel::unselected() {
    if (!isEnabled())
        return;
    MenuItem::unselected();
    // The growing action must end first, or two zooms would set the scale at the same time.
    stopActionByTag(kLabelZoomActionTag);
    zoomTo(originalScale_);
}

void MenuItemLabel::activate() {
    if (!isEnabled())
        return;
    // When a touch ends, Menu calls unselected just before this, which starts the shrink. It is
    // cut short here so that the call-back finds the label at its resting size.
    stopActionByTag(kLabelZoomActionTag);
    setScale(originalScale_);
    MenuItem::activate();
}

Menu::Menu() {
    setTouchPriority(TouchDispatcher::kMenuPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);
    Size win = Director::getInstance()->getWinSize();
    // The menu stands in the middle of the window, so item positions count from there: in a 1280
    // by 768 window the item position 0, 0 is at 640, 384.
    setPosition(win.width / 2, win.height / 2);
}

RefPtr<Menu> Menu::create() {
    return makeRef<Menu>();
}

RefPtr<Menu> Menu::create(std::initializer_list<RefPtr<MenuItem>> items) {
    return createWithArray(std::vector<RefPtr<MenuItem>>(items));
}

RefPtr<Menu> Menu::createWithItem(RefPtr<MenuItem> item) {
    return create({std::move(item)});
}

RefPtr<Menu> Menu::createWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    auto menu = makeRef<Menu>();
    // Handlers tell their items apart by the tags given before the items went in.
    for (const auto& item : items)
        if (item)
            menu->addChild(item, 0, item->getTag());
    return menu;
}

void Menu::addChild(RefPtr<Node> child, int zOrder, int tag) {
    // Keeps other nodes out of the child list; itemForTouch casts the children to MenuItem without
    // checking.
    if (!dynamic_cast<MenuItem*>(child.get())) {
        log("Menu: only menu items can be added");
        return;
    }
    Node::addChild(std::move(child), zOrder, tag);
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    Vec2 local = convertTouchToNodeSpace(touch);
    const auto& children = getChildren();
    // Goes from the last child to the first, so where items overlap the later one in the list gets
    // the touch.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = static_cast<MenuItem*>(it->get());
        if (item->isVisible() && item->isEnabled() && item->rect().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While an item is pressed, a second touch is refused and cannot take over selectedItem_.
    if (!enabled_ || !isRunning() || selectedItem_)
        return false;
    // A hidden parent does not clear this menu's own visible flag, so the whole chain up to the
    // root is checked. Otherwise a menu that cannot be seen would still take touches.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_)
        return false;
    selectedItem_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    MenuItem* current = itemForTouch(touch);
    // Moves within the same item end here; without this each one would release and press the item
    // again and restart a label's zoom.
    if (current == selectedItem_.get())
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    // Null once the finger is off the items, so a release there activates nothing. Sliding back
    // onto an item presses it again.
    selectedItem_ = current;
    if (selectedItem_)
        selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* /*touch*/) {
    // Taken out of the member before any call-back runs. If the call-back removes this menu,
    // onExit finds no pressed item to release a second time, and the local reference keeps the
    // item alive until the end.
    RefPtr<MenuItem> item = std::move(selectedItem_);
    selectedItem_ = nullptr;
    if (!item)
        return;
    // Released before it is activated, so the call-back sees the item in its unpressed state.
    item->unselected();
    item->activate();
}

// Undoes the pressed look without activating the item.
void Menu::onTouchCancelled(Touch* /*touch*/) {
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::onExit() {
    // The menu may leave in the middle of a press. Releasing the item here keeps it from coming
    // back looking pressed, and clearing selectedItem_ lets onTouchBegan accept touches when the
    // menu is entered again.
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = nullptr;
    Layer::onExit();
}

}  // namespace engine
