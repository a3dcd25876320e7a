#pragma once
// Delivers touches to single-touch handlers in priority order (lower first; equal priorities in the
// order they were added). A swallowing handler that claims a touch keeps it from the handlers after it.
#include <memory>
#include <vector>

#include "engine/Touch.h"

namespace engine {

class TouchDispatcher {
  public:
    // Menus run before layers.
    static constexpr int kMenuPriority = -128;

    void addHandler(TouchDelegate* delegate, int priority, bool swallows);
    void removeHandler(TouchDelegate* delegate);
    void removeAllHandlers();
    bool hasHandler(TouchDelegate* delegate) const;

    // While suspended (a scene change is under way) new touches reach nobody, moves are dropped
    // and touches already claimed end as cancelled.
    void setSuspended(bool suspended) { suspended_ = suspended; }
    bool isSuspended() const { return suspended_; }

    void touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);

  private:
    enum class Phase { Moved, Ended, Cancelled };
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        bool removed = false;
        std::vector<int> claimed;
        bool claims(int id) const;
    };
    void dispatchClaimed(Touch* touch, Phase phase);
    std::vector<std::shared_ptr<Handler>> handlers_;
    bool suspended_ = false;
};

}  // namespace engine
