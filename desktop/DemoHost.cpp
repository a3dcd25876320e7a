// Until the game's start-up is wired in, the runner shows a small demo scene.
#include "Host.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"

namespace tuffles {

namespace {

// Drives the Director directly instead of going through the library's own entries, so the requests
// that mean nothing to a single flat colour layer are only logged or ignored.
class DemoHost : public Host {
public:
    void launch() override {
        auto* director = engine::Director::getInstance();
        director->setDesignResolutionSize(1280, 768, engine::ResolutionPolicy::ExactFit);
        auto scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(40, 120, 200, 255)), 0, 1);
        director->runWithScene(scene);
    }
    void movieEnd() override { engine::log("demo: no movie is pending"); }
    void quitConfirm() override { engine::Director::getInstance()->end(); }
    void quitCancel() override { engine::Director::getInstance()->resume(); }
    // Stops the animation first and pauses second; foreground() undoes the two in the opposite
    // order, so a step added to one needs its counterpart in the other.
    void background() override {
        engine::Director::getInstance()->stopAnimation();
        engine::Director::getInstance()->pause();
    }
    void foreground() override {
        engine::Director::getInstance()->resume();
        engine::Director::getInstance()->startAnimation();
    }
    void surfaceLost() override {}
    // The demo scene asks nothing of the network, so the state is not kept.
    void setNetwork(bool) override {}
};

}  // namespace

std::unique_ptr<Host> makeHost(const Options&) { return std::make_unique<DemoHost>(); }

}  // namespace tuffles
