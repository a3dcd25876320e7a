/*
 * Turns base names and property lists into cached frames, running animations and placed sprites.
 * Each atlas goes into the shared SpriteFrameCache, and the other helpers find their frames there
 * by name, so an atlas has to be loaded before anything that draws from it is built. The helpers
 * hold no state of their own.
 */
#include "PersonalApi.h"

#include "FrameAnimation.h"
#include "WinCelebration.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Trace.h"

using namespace engine;

namespace {

// Sprites of one atlas on a screen draw in one batch of this size.
constexpr unsigned kBatchCapacity = 29;

const Vec2 kWindowCentre{640, 384};
// The win screens' lion and its ray stand a little left of the centre.
const Vec2 kLeftOfCentre{628, 384};
constexpr float kBackdropScaleX = 1.3f;

// Counts the digits of a non-negative number: 7 gives 1, 10 gives 2. The limit is a long long
// because the next power of ten above the largest int does not fit an int.
int decimalDigits(int i) {
    int digits = 1;
    for (long long limit = 10; i >= limit; limit *= 10) ++digits;
    return digits;
}

}  // namespace

void PersonalApi::addPlist(const char* baseName) {
    SpriteFrameCache::instance().addSpriteFramesWithFile(std::string(baseName) + ".plist");
}

SpriteBatchNode* PersonalApi::addBatchNode2(const std::string& baseName, Node* parent) {
    SpriteBatchNode* raw = nullptr;
    // The parent's reference keeps the batch alive after this block, which is why a raw pointer
    // can be answered.
    if (auto batch = SpriteBatchNode::create(baseName + ".pvr.ccz", kBatchCapacity)) {
        raw = batch.get();
        if (parent)
            parent->addChild(batch, 0);
    }
    // The frames are loaded even when the batch picture is missing, since sprites look them up by
    // name and not through the batch.
    addPlist(baseName.c_str());
    return raw;
}

// Pads with zeros and never shortens: i 12 with minDigits 4 gives "0012", with minDigits 1 it
// gives "12". A negative padding is taken as 0, as a string length cannot be negative.
std::string PersonalApi::frameName(const std::string& baseName, int i, int minDigits) {
    int padding = minDigits - decimalDigits(i);
    return baseName + std::string(padding > 0 ? padding : 0, '0') + std::to_string(i) + ".png";
}

std::vector<RefPtr<SpriteFrame>> PersonalApi::getArrayOfFrames(int count, const std::string& baseName,
                                                               int minDigits) {
    std::vector<RefPtr<SpriteFrame>> frames;
    // Only the names of this animation are used, so its zero frame time and false repeat flag have
    // no effect.
    for (const std::string& name :
         FrameAnimation::ascending(baseName, count, 0, false, minDigits).frameNames())
        if (SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name))
            frames.emplace_back(frame);
    return frames;
}

void PersonalApi::buildAction(int count, const std::string& baseName, int minDigits, float secondsPerFrame,
                              float pauseSeconds, Node* target) {
    runFrameAnimation(
        target, FrameAnimation::ascending(baseName, count, secondsPerFrame, true, minDigits, pauseSeconds));
}

void PersonalApi::creatSpriteByPlist(const std::string& layoutFile, const std::string& key, Node* parent) {
    auto layout = loadPlist(layoutFile);
    if (!layout || !parent)
        return;
    const PlistValue* entries = layout->find(key);
    if (!entries || !entries->isArray()) {
        // A layout without an array under the key is reported and adds nothing to the parent.
        reportMissing(layoutFile, "no array under \"" + key + "\"");
        return;
    }
    for (const PlistValue& entry : entries->asArray()) {
        // An entry whose frame yields no sprite is skipped and the rest are still laid out.
        auto sprite = Sprite::createWithSpriteFrameName(entry.stringFor("name"));
        if (!sprite)
            continue;
        sprite->setFlipX(entry.boolFor("flipx"));
        sprite->setFlipY(entry.boolFor("flipy"));
        sprite->setPosition(entry.floatFor("x"), entry.floatFor("y"));
        sprite->setVisible(!entry.boolFor("hidden"));
        int tag = static_cast<int>(entry.intFor("tag"));
        // Runs after the entry's own x and y are set, so for these tags the fixed places win over
        // the layout file.
        switch (tag) {
            case win::kBackdropTag:
                sprite->setPosition(kWindowCentre);
                sprite->setScaleX(kBackdropScaleX);
                break;
            case win::kRayOneTag:
            case win::kRayTwoTag:
            case win::kRayThreeTag:
                sprite->setPosition(kWindowCentre);
                break;
            case win::kRayFourTag:
            case win::kWinLionTag:
                sprite->setPosition(kLeftOfCentre);
                break;
            default:
                break;
        }
        int z = static_cast<int>(entry.intFor("z"));
        // An entry without a tag is expected to read as 0, so 0 means untagged and cannot be used
        // as a real tag.
        if (tag != 0)
            parent->addChild(sprite, z, tag);
        else
            parent->addChild(sprite, z);
    }
}
