// Frame animations: frame k of the sequence (over all loops) shows from k × delay to (k + 1) × delay.
#include <algorithm>
#include <cmath>

#include "engine/IntervalActions.h"
#include "engine/Sprite.h"

namespace engine {

RefPtr<Animation> Animation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerFrame,
                                    unsigned loops) {
    std::erase(frames, nullptr);
    auto a = makeRef<Animation>();
    a->frames_ = std::move(frames);
    a->delay_ = std::max(0.0f, delayPerFrame);
    a->loops_ = std::max(1u, loops);
    return a;
}

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
    if (!animation)
        return nullptr;
    auto a = makeRef<Animate>();
    a->duration_ = animation->getDuration();
    a->animation_ = std::move(animation);
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    lastFrameShown_ = -1;
    originalFrame_ = nullptr;
    if (!sprite_)
        return;
    originalFrame_ = sprite_->displayFrame();
    // A sprite made from a picture has no frame of its own; remember what it shows as one.
    if (!originalFrame_ && sprite_->getTexture())
        originalFrame_ =
            SpriteFrame::create(RefPtr<Texture2D>(sprite_->getTexture()), sprite_->getTextureRect(),
                                sprite_->isTextureRectRotated(), {}, sprite_->getContentSize());
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty())
        return;
    const int frameCount = static_cast<int>(frames.size());
    const int shownInAll = frameCount * static_cast<int>(animation_->getLoops());
    int index = shownInAll - 1;
    if (t < 1 && duration_ > 0) {
        // Frame boundaries are whole multiples of the delay; allow for rounding of the elapsed time.
        double units = double(std::max(t, 0.0f)) * shownInAll + kTimeEpsilon / animation_->getDelayPerUnit();
        index = std::min(shownInAll - 1, static_cast<int>(std::floor(units)));
    }
    if (index == lastFrameShown_)
        return;
    lastFrameShown_ = index;
    sprite_->setDisplayFrame(frames[index % frameCount]);
}

void Animate::stop() {
    if (sprite_ && animation_->getRestoreOriginalFrame() && originalFrame_)
        sprite_->setDisplayFrame(originalFrame_);
    sprite_ = nullptr;
    ActionInterval::stop();
}

RefPtr<Action> Animate::clone() const {
    return Animate::create(animation_);
}

}  // namespace engine
