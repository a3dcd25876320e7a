/*
 * Passes touches to delegates in ascending order of priority. A delegate claims a touch by
 * returning true from onTouchBegan, and the later events of that touch go only to handlers holding
 * its id. A swallowing handler that claims a touch hides it from those after it. Dispatch loops
 * over a copy of the list, so callbacks are free to add and remove handlers.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>

namespace engine {

bool TouchDispatcher::Handler::claims(int id) const {
    return std::find(claimed.begin(), claimed.end(), id) != claimed.end();
}

// A null or already registered delegate is ignored, so adding again does not change its priority.
void TouchDispatcher::addHandler(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate || hasHandler(delegate))
        return;
    auto handler = std::make_shared<Handler>(Handler{delegate, priority, swallows, false, {}});
    // upper_bound puts equals in order of arrival: a new 5 among 0, 5, 10 lands after the existing
    // 5.
    auto pos = std::upper_bound(handlers_.begin(), handlers_.end(), priority,
                                [](int p, const std::shared_ptr<Handler>& h) { return p < h->priority; });
    handlers_.insert(pos, std::move(handler));
}

// The flag matters as well as the erase: a dispatch in progress holds its own copy of the list and
// learns of the removal only through the shared Handler.
void TouchDispatcher::removeHandler(TouchDelegate* delegate) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if ((*it)->delegate == delegate) {
            (*it)->removed = true;
            handlers_.erase(it);
            return;
        }
    }
}

void TouchDispatcher::removeAllHandlers() {
    for (auto& h : handlers_) h->removed = true;
    handlers_.clear();
}

bool TouchDispatcher::hasHandler(TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [&](auto& h) { return h->delegate == delegate; });
}

void TouchDispatcher::touchBegan(Touch* touch) {
    if (suspended_)
        return;
    // Handlers added or removed by a handler take effect from the next touch event.
    auto snapshot = handlers_;
    for (auto& h : snapshot) {
        // The copy shares its Handler objects with the list, so a handler removed earlier in this
        // loop is skipped at once. The shared pointer also keeps the Handler valid if its delegate
        // removes itself during the call.
        if (h->removed)
            continue;
        if (h->delegate->onTouchBegan(touch)) {
            h->claimed.push_back(touch->getId());
            if (h->swallows)
                break;
        }
    }
}

void TouchDispatcher::dispatchClaimed(Touch* touch, Phase phase) {
    // A finger put down before a scene change ends as cancelled, so nothing on a leaving or
    // arriving scene acts on it.
    if (suspended_ && phase == Phase::Moved)
        return;
    if (suspended_)
        phase = Phase::Cancelled;
    auto snapshot = handlers_;
    for (auto& h : snapshot) {
        if (h->removed || !h->claims(touch->getId()))
            continue;
        // An ended touch gives up its claim, or a later finger with the same id would reach this
        // handler without having been accepted.
        if (phase != Phase::Moved)
            std::erase(h->claimed, touch->getId());
        switch (phase) {
            case Phase::Moved:
                h->delegate->onTouchMoved(touch);
                break;
            case Phase::Ended:
                h->delegate->onTouchEnded(touch);
                break;
            case Phase::Cancelled:
                h->delegate->onTouchCancelled(touch);
                break;
        }
        if (h->swallows)
            break;
    }
}

void TouchDispatcher::touchMoved(Touch* touch) {
    dispatchClaimed(touch, Phase::Moved);
}
void TouchDispatcher::touchEnded(Touch* touch) {
    dispatchClaimed(touch, Phase::Ended);
}
void TouchDispatcher::touchCancelled(Touch* touch) {
    dispatchClaimed(touch, Phase::Cancelled);
}

}  // namespace engine
