// The host on this machine: the local stand-in for the activity answers the library's calls, and the
// library is started and driven through the same entries as the Android host uses.
#include <utility>

#include "Host.h"
#include "LocalActivity.h"
#include "NativeEntry.h"
#include "engine/Director.h"
#include "engine/HostCalls.h"

namespace tuffles {

namespace {

class LocalHost : public Host {
  public:
    LocalHost(const Options& options, HostSetup setup)
        : setup_(std::move(setup)), previous_(engine::HostCalls::current()) {
        activity_.setNetwork(!options.offline);
        if (setup_.movieEndsAtOnce)
            activity_.setOnPlayMovie([] { NativeEntry::nativePlayMovieEnd(); });
        else
            activity_.setOnPlayMovie([this] { moviePlaying_ = true; });
        if (setup_.quitDialog)
            activity_.setOnQuitDialog(setup_.quitDialog);
        engine::HostCalls::setCurrent(&activity_.calls());
    }
    // The host-call layer that was current before (a test harness's) is current again.
    ~LocalHost() override {
        if (engine::HostCalls::current() == &activity_.calls())
            engine::HostCalls::setCurrent(previous_);
    }

    void launch() override { reportSurface(); }
    void movieEnd() override {
        moviePlaying_ = false;
        NativeEntry::nativePlayMovieEnd();
    }
    void quitConfirm() override { NativeEntry::nativeCloseApp(); }
    void quitCancel() override { NativeEntry::nativeCancleCloseApp(); }
    void background() override { NativeEntry::pause(); }
    void foreground() override { NativeEntry::resume(); }
    void surfaceLost() override { reportSurface(); }
    void setNetwork(bool available) override { activity_.setNetwork(available); }
    bool moviePlaying() const override { return moviePlaying_; }

  private:
    void reportSurface() {
        engine::Size frame = engine::Director::getInstance()->getFrameSize();
        NativeEntry::surfaceCreated(static_cast<int>(frame.width), static_cast<int>(frame.height));
    }

    HostSetup setup_;
    engine::HostCalls* previous_;
    LocalActivity activity_;
    bool moviePlaying_ = false;
};

}  // namespace

std::unique_ptr<Host> makeHost(const Options& options, HostSetup setup) {
    return std::make_unique<LocalHost>(options, std::move(setup));
}

}  // namespace tuffles
