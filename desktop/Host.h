#pragma once
// The stand-in for the Android host: it starts the library the way the host does and delivers the
// host's side of the conversation (movie end, quit dialog answers, app life cycle, network state).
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
};

std::unique_ptr<Host> makeHost(const Options& options);

}  // namespace tuffles
