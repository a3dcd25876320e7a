#pragma once
// The panel laid over the finished castle: the screen darkens, a glow turns behind the "finish"
// picture, and a continue button reports its code to the target the panel was made for. The panel
// does not know what the codes mean.
#include <functional>

#include "engine/Layer.h"
#include "engine/Menu.h"

class MyWinLayer : public engine::Layer {
  public:
    // Called on the target with the code of the pressed button.
    using Handler = std::function<void(engine::Ref* target, int code)>;

    static constexpr int kContinueCode = 1;

    // A built panel that reports to the target; nothing when the build fails.
    static engine::RefPtr<MyWinLayer> createTheWinLayer(engine::Ref* target, Handler handler);
    template <class Target>
    static engine::RefPtr<MyWinLayer> createTheWinLayer(Target* target, void (Target::*handler)(int)) {
        Handler call;
        if (handler)
            call = [handler](engine::Ref* t, int code) { (static_cast<Target*>(t)->*handler)(code); };
        return createTheWinLayer(static_cast<engine::Ref*>(target), std::move(call));
    }

    // Adds the dim layer, the glow, the pictures and the continue button.
    void createTheLayer();
    void menuItemTheSelected(engine::Ref* sender);

    void onEnter() override;

    // The panel is always made for a target; the layer's own init stays reachable beside it.
    using engine::Layer::init;
    bool init(engine::Ref* target, Handler handler);

  private:
    // The panel belongs to its target (the castle adds it to itself), so the target outlives it.
    engine::Ref* callbackTarget = nullptr;
    Handler callbackHandler;
};
