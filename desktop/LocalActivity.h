#pragma once
// The Java activity's static methods as the desktop stands in for them: a host-call table under the
// activity's class and method names. What the movie request and the quit dialog lead to is up to
// the player that uses it; "isNetWork" answers the network state; the others are logged.
#include <functional>

#include "engine/LocalHostCalls.h"

namespace tuffles {

class LocalActivity {
  public:
    LocalActivity();
    LocalActivity(const LocalActivity&) = delete;
    LocalActivity& operator=(const LocalActivity&) = delete;

    // The table itself, for a player or a test that removes or redefines a method.
    engine::LocalHostCalls& calls() { return calls_; }

    void setOnPlayMovie(std::function<void()> fn) { onPlayMovie_ = std::move(fn); }
    void setOnQuitDialog(std::function<void()> fn) { onQuitDialog_ = std::move(fn); }
    void setNetwork(bool available) { network_ = available; }
    bool network() const { return network_; }

  private:
    engine::LocalHostCalls calls_;
    std::function<void()> onPlayMovie_;
    std::function<void()> onQuitDialog_;
    bool network_ = true;
};

}  // namespace tuffles
