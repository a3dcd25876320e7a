#pragma once
// The stand-in for the Android host: it starts the library the way the host does and delivers the
// host's side of the conversation (movie end, quit dialog answers, app life cycle, network state).
#include <functional>
#include <memory>

#include "Options.h"

namespace tuffles {

class Host {
  public:
    virtual ~Host() = default;
    // The first surface report.
    virtual void launch() = 0;
    virtual void movieEnd() = 0;
    virtual void quitConfirm() = 0;
    virtual void quitCancel() = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    // The drawing context was recreated: a second surface report.
    virtual void surfaceLost() = 0;
    virtual void setNetwork(bool available) = 0;
    // Between the library's request for the intro movie and the movie's end: on the device the
    // movie covers the game's picture then.
    virtual bool moviePlaying() const { return false; }
};

// How the host answers the library's requests. The defaults suit the headless runner, where the
// script reports the movie's end and answers the quit dialog.
struct HostSetup {
    // There is no movie to show: its end is reported as soon as it is asked for.
    bool movieEndsAtOnce = false;
    // Told that the game asks the user whether to quit. The answer comes later, as on the device,
    // through quitConfirm() / quitCancel().
    std::function<void()> quitDialog;
};

std::unique_ptr<Host> makeHost(const Options& options, HostSetup setup = {});

}  // namespace tuffles
