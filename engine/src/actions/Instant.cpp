// Actions that happen at once: visibility, leaving the parent, and call-backs.
#include "engine/InstantActions.h"
#include "engine/Node.h"

namespace engine {

RefPtr<Show> Show::create() {
    return makeRef<Show>();
}

// Progress is ignored, so each call has the full effect, and with no target the call does nothing.
void Show::update(float /*t*/) {
    if (target_)
        target_->setVisible(true);
}

RefPtr<Action> Show::clone() const {
    return Show::create();
}

RefPtr<Hide> Hide::create() {
    return makeRef<Hide>();
}

void Hide::update(float /*t*/) {
    if (target_)
        target_->setVisible(false);
}

RefPtr<Action> Hide::clone() const {
    return Hide::create();
}

RefPtr<RemoveSelf> RemoveSelf::create() {
    return makeRef<RemoveSelf>();
}

// Removing the node is the last step, so nothing here touches target_ once it has left its parent.
void RemoveSelf::update(float /*t*/) {
    if (target_)
        target_->removeFromParent(true);
}

RefPtr<Action> RemoveSelf::clone() const {
    return RemoveSelf::create();
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> callback) {
    auto a = makeRef<CallFunc>();
    a->callback_ = std::move(callback);
    return a;
}

// An empty callback is accepted at creation and skipped here, because calling an empty
// std::function throws.
void CallFunc::update(float /*t*/) {
    if (callback_)
        callback_();
}

RefPtr<Action> CallFunc::clone() const {
    return CallFunc::create(callback_);
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> callback) {
    auto a = makeRef<CallFuncN>();
    a->callback_ = std::move(callback);
    return a;
}

// Only the callback is checked: it runs even when target_ is null, so it must cope with a null
// node.
void CallFuncN::update(float /*t*/) {
    if (callback_)
        callback_(target_);
}

RefPtr<Action> CallFuncN::clone() const {
    return CallFuncN::create(callback_);
}

RefPtr<CallFuncND> CallFuncND::create(std::function<void(Node*, void*)> callback, void* data) {
    auto a = makeRef<CallFuncND>();
    a->callback_ = std::move(callback);
    a->data_ = data;
    return a;
}

void CallFuncND::update(float /*t*/) {
    if (callback_)
        callback_(target_, data_);
}

// The clone gets the same raw data pointer, which is never freed here; whatever it points to must
// outlive both actions.
RefPtr<Action> CallFuncND::clone() const {
    return CallFuncND::create(callback_, data_);
}

}  // namespace engine
