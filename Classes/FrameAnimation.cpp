/*
 * Turns a frame description into engine actions. The runs expand to numbers, the numbers to names,
 * and the names are looked up in the sprite frame cache; playOnce() builds one play from what it
 * finds, and the public makers loop it, return it as it is or put a wait in its place.
 */
#include "FrameAnimation.h"

#include "PersonalApi.h"
#include "engine/Actions.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

// The single run 1 to count needs a count of at least 1, since a run whose last is below its first
// counts down.
FrameAnimation FrameAnimation::ascending(std::string baseName, int count, float secondsPerFrame, bool forever,
                                         int digits, float pauseSeconds) {
    return FrameAnimation{std::move(baseName), digits, {{1, count}}, secondsPerFrame, forever, pauseSeconds};
}

std::vector<int> FrameAnimation::frameNumbers() const {
    std::vector<int> numbers;
    for (const FrameRun& run : runs) {
        int step = run.last >= run.first ? 1 : -1;
        for (int i = run.first;; i += step) {
            numbers.push_back(i);
            // Tested after the push, so both ends are included and a run with equal ends gives one
            // number: 6 to 2 gives 6, 5, 4, 3, 2.
            if (i == run.last)
                break;
        }
    }
    return numbers;
}

std::vector<std::string> FrameAnimation::frameNames() const {
    std::vector<std::string> names;
    for (int i : frameNumbers()) names.push_back(PersonalApi::frameName(baseName, i, digits));
    return names;
}

float FrameAnimation::onceSeconds() const {
    return static_cast<float>(frameNumbers().size()) * secondsPerFrame + pauseSeconds;
}

namespace {

// One play with its pause; nothing when no frame is in the frame cache.
RefPtr<ActionInterval> playOnce(const FrameAnimation& animation) {
    std::vector<RefPtr<SpriteFrame>> frames;
    // Missing frames are left out, so a partly loaded animation has fewer frames than
    // onceSeconds() counts.
    for (const std::string& name : animation.frameNames())
        if (SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name))
            frames.emplace_back(frame);
    if (frames.empty())
        return nullptr;
    RefPtr<ActionInterval> once =
        Animate::create(Animation::create(std::move(frames), animation.secondsPerFrame));
    if (animation.pauseSeconds > 0)
        once = Sequence::create({once, DelayTime::create(animation.pauseSeconds)});
    return once;
}

}  // namespace

RefPtr<Action> makeFrameAnimation(const FrameAnimation& animation) {
    RefPtr<ActionInterval> once = playOnce(animation);
    if (once && animation.forever)
        return RepeatForever::create(once);
    return once;
}

RefPtr<FiniteTimeAction> makeTimedFrameAnimation(const FrameAnimation& animation) {
    if (RefPtr<ActionInterval> once = playOnce(animation))
        return once;
    return DelayTime::create(animation.onceSeconds());
}

bool runFrameAnimation(Node* node, const FrameAnimation& animation) {
    if (!node)
        return false;
    auto action = makeFrameAnimation(animation);
    if (!action)
        return false;
    node->runAction(action);
    return true;
}
