/*
 * Plays skeletal animations by posing a tree of bones and drawing a sprite on each. The registry
 * loads animation files with their sprite atlases, and a file must be registered before an
 * armature from it can be created. Each frame the node passes the elapsed time to its player,
 * which moves its frame counter and has the node work out every bone's pose from the keyframes.
 * Drawing then chains those poses from parent to child. Player and node share state both ways: the
 * player reads the node's animation data, and the node reads the player's frame, blend and loop
 * state.
 */
#include "engine/Armature.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Log.h"
#include "engine/PackName.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Trace.h"
#include "engine/TraceEvents.h"

using engine::events::kArmature;

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The editor counts animation frames at 60 a second.
constexpr float kEditorFramesPerSecond = 60;

// The slash stays on, so the result can be put straight in front of a relative name: "a/b.json"
// gives "a/", and a name without a slash gives an empty string.
std::string folderOf(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

float bounceOut(float t) {
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The accelerating half of each easing curve, for t from 0 to 1; armatureEase derives the other
// two variants from it. Each family starts at 0 and ends at 1, but families 7 and 8 leave that
// range on the way, so callers must cope with values outside it.
float easeIn(int family, float t) {
    constexpr float kBack = 1.70158f;
    switch (family) {
        case 0:
            return 1 - std::cos(t * kPi / 2);
        case 1:
            return t * t;
        case 2:
            return t * t * t;
        case 3:
            return t * t * t * t;
        case 4:
            return t * t * t * t * t;
        case 5:
            // The power alone would give about 0.001 at t = 0, so the start is pinned to exactly
            // 0.
            return t == 0 ? 0 : std::pow(2.f, 10 * (t - 1));
        case 6:
            return 1 - std::sqrt(std::max(0.f, 1 - t * t));
        case 7:
            // Both ends are returned as they are, so the oscillation cannot leave a rounding error
            // at the first or last moment.
            return t == 0 || t == 1 ? t
                                    : -std::pow(2.f, 10 * (t - 1)) * std::sin((t - 1.075f) * 2 * kPi / 0.3f);
        case 8:
            return t * t * ((kBack + 1) * t - kBack);
        case 9:
            return 1 - bounceOut(1 - t);
        default:
            return t;
    }
}

// Wraps an angle difference into (-pi, pi], so tweens take the short way round.
float shortestTurn(float delta) {
    // A broken angle, infinite or not a number, counts as no turn, so the tween holds the starting
    // angle.
    if (!std::isfinite(delta))
        return 0;
    return std::remainder(delta, 2 * kPi);
}

AffineTransform toMatrix(const ArmatureTransform& t) {
    // Equal skews turn the bone clockwise, as node rotations do.
    return {t.scaleX * std::cos(t.skewY),
            -t.scaleX * std::sin(t.skewY),
            t.scaleY * std::sin(t.skewX),
            t.scaleY * std::cos(t.skewX),
            t.x,
            t.y};
}

// Keyframes are stored relative to the rest pose: positions and skews add, scales multiply. A rest
// scale of 2 with a frame scale of 0.5 gives 1, so a frame that changes nothing has scale 1 and
// zeros elsewhere.
ArmatureTransform combine(const ArmatureTransform& rest, const ArmatureTransform& frame) {
    return {rest.x + frame.x,           rest.y + frame.y,         rest.scaleX * frame.scaleX,
            rest.scaleY * frame.scaleY, rest.skewX + frame.skewX, rest.skewY + frame.skewY};
}

// t may lie outside 0 to 1 when an easing overshoots; the values are then extrapolated past a or
// b. Skews go through shortestTurn, so a tween from 170 to -170 degrees turns 20 degrees rather
// than 340.
ArmatureTransform lerp(const ArmatureTransform& a, const ArmatureTransform& b, float t) {
    return {a.x + (b.x - a.x) * t,
            a.y + (b.y - a.y) * t,
            a.scaleX + (b.scaleX - a.scaleX) * t,
            a.scaleY + (b.scaleY - a.scaleY) * t,
            a.skewX + shortestTurn(b.skewX - a.skewX) * t,
            a.skewY + shortestTurn(b.skewY - a.skewY) * t};
}

}  // namespace

// Codes 1 to 30 come in threes per family: in, out, in-out. Code 5 gives family 1 and remainder 1,
// the squared curve easing out, so t = 0.25 becomes 1 - 0.75 * 0.75 = 0.4375. Other codes are
// linear, and t is clamped first.
float armatureEase(int tweenEasing, float t) {
    t = std::clamp(t, 0.f, 1.f);
    if (tweenEasing < 1 || tweenEasing > 30)
        return t;
    const int family = (tweenEasing - 1) / 3;
    switch ((tweenEasing - 1) % 3) {
        case 0:
            return easeIn(family, t);
        case 1:
            return 1 - easeIn(family, 1 - t);
        // In-out squeezes the in curve into the first half and its mirror image into the second;
        // both meet at 0.5. Code 6 turns 0.25 into 0.125 and 0.75 into 0.875.
        default:
            return t < 0.5f ? easeIn(family, 2 * t) / 2 : 1 - easeIn(family, 2 - 2 * t) / 2;
    }
}

// Registry ---------------------------------------------------------------------------------------

ArmatureDataManager& ArmatureDataManager::instance() {
    static ArmatureDataManager manager;
    return manager;
}

bool ArmatureDataManager::isRegistered(const std::string& configFilePath) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.file == configFilePath; });
}

// Registers one file with an explicitly named atlas. A file already registered succeeds at once,
// without looking at the other two paths. False means the animation file itself did not load; a
// failing atlas does not undo the registration.
bool ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFilePath) {
    if (isRegistered(configFilePath))
        return true;
    auto data = loadArmatureFile(configFilePath);
    if (!data)
        return false;
    Entry entry{configFilePath, std::make_shared<const ArmatureFileData>(std::move(*data)), {}};
    // Only atlases that loaded are noted, since removeArmatureFileInfo asks the sprite frame cache
    // to drop exactly the noted ones.
    if (SpriteFrameCache::instance().addSpriteFramesWithFile(plistPath, imagePath))
        entry.atlases.push_back(plistPath);
    entries_.push_back(std::move(entry));
    return true;
}

// Registers one file with the atlases it lists itself, taken relative to its own folder. As in the
// other overload, atlases that fail are left out and the file still counts as registered.
bool ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) {
    if (isRegistered(configFilePath))
        return true;
    auto data = loadArmatureFile(configFilePath);
    if (!data)
        return false;
    Entry entry{configFilePath, std::make_shared<const ArmatureFileData>(std::move(*data)), {}};
    const std::string folder = folderOf(configFilePath);
    for (size_t i = 0; i < entry.data->configFilePaths.size(); ++i) {
        // Plists and pictures are paired by position. If either name of a pair fails the check the
        // whole pair is skipped, and the remaining pairs still load.
        if (!staysInPack(folder, entry.data->configFilePaths[i], configFilePath) ||
            (i < entry.data->configPngPaths.size() &&
             !staysInPack(folder, entry.data->configPngPaths[i], configFilePath)))
            continue;
        std::string plist = folder + entry.data->configFilePaths[i];
        // The picture list may be shorter than the plist list; a plist without a partner is loaded
        // by its own name alone.
        bool loaded = i < entry.data->configPngPaths.size()
                          ? SpriteFrameCache::instance().addSpriteFramesWithFile(
                                plist, folder + entry.data->configPngPaths[i])
                          : SpriteFrameCache::instance().addSpriteFramesWithFile(plist);
        if (loaded)
            entry.atlases.push_back(plist);
    }
    entries_.push_back(std::move(entry));
    return true;
}

// Drops the file's atlases and the registry's reference to its data. An unknown name does nothing.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.file == configFilePath; });
    if (it == entries_.end())
        return;
    for (const auto& atlas : it->atlases) SpriteFrameCache::instance().removeSpriteFramesFromFile(atlas);
    entries_.erase(it);
}

void ArmatureDataManager::clear() {
    entries_.clear();
}

// Searches from the newest entry back, so when two files hold an armature of the same name the one
// registered last wins. The pointer leads into entries_ and holds only until a file is added or
// removed.
const ArmatureDataManager::Entry* ArmatureDataManager::entryForArmature(const std::string& name) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->data->armature(name))
            return &*it;
    return nullptr;
}

// Animation player --------------------------------------------------------------------------------

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    // Static, because the method returns a reference that has to outlive the call.
    static const std::string kNone;
    return movement_ ? movement_->name : kNone;
}

// Counts from 0 and ignores the movement's easing, so it can differ from the frame being shown.
// After a movement without looping completes it equals the duration.
int ArmatureAnimation::getCurrentFrameIndex() const {
    return static_cast<int>(std::floor(frame_));
}

int ArmatureAnimation::getMovementCount() const {
    return armature_.animationData_ ? static_cast<int>(armature_.animationData_->movements.size()) : 0;
}

// Negative durations and a negative loop take the file's values, as does kArmatureEaseFromFile for
// the easing. An unknown name is reported and leaves the current movement running.
void ArmatureAnimation::play(const std::string& name, int durationTo, int durationTween, int loop,
                             int tweenEasing) {
    const ArmatureAnimationData* anim = armature_.animationData_;
    const ArmatureMovementData* movement = anim ? anim->movement(name) : nullptr;
    if (!movement) {
        reportMissing(armature_.file_, "armature " + armature_.name_ + " has no animation \"" + name + "\"");
        return;
    }
    // The index comes from pointer distance, which requires movement() to return an element of
    // this same movements vector.
    start(*movement, static_cast<int>(movement - anim->movements.data()), durationTo, durationTween, loop,
          tweenEasing);
}

void ArmatureAnimation::playByIndex(int index, int durationTo, int durationTween, int loop, int tweenEasing) {
    const ArmatureAnimationData* anim = armature_.animationData_;
    if (!anim || index < 0 || index >= static_cast<int>(anim->movements.size())) {
        reportMissing(armature_.file_,
                      "armature " + armature_.name_ + " has no animation " + std::to_string(index));
        return;
    }
    start(anim->movements[static_cast<size_t>(index)], index, durationTo, durationTween, loop, tweenEasing);
}

// Common end of play and playByIndex. The movement is kept by address, so it must belong to data
// that outlives its use here.
void ArmatureAnimation::start(const ArmatureMovementData& movement, int index, int durationTo,
                              int durationTween, int loop, int tweenEasing) {
    const bool hadMovement = movement_ != nullptr;
    // The pose must be saved before applyAnimation below overwrites it. The first movement has
    // nothing to blend from and starts at full strength.
    if (hadMovement)
        armature_.capturePoseForBlend();
    movement_ = &movement;
    frame_ = 0;
    complete_ = false;
    paused_ = false;
    loop_ = loop < 0 ? movement.loop : loop != 0;
    easing_ = tweenEasing == kArmatureEaseFromFile ? movement.tweenEasing : tweenEasing;
    const int tween = durationTween < 0 ? movement.durationTween : durationTween;
    // One pass of "dr" frames lasts "drTW" frames when the file says so.
    const float passFrames = tween > 0 ? float(tween) : float(movement.duration);
    // With a duration of 30, a tween length of 60 and scale 1 this gives 60 * 30 / 60 = 30 frames
    // a second, so the pass takes one second. A zero length leaves the plain rate instead of
    // dividing by zero.
    framesPerSecond_ =
        kEditorFramesPerSecond * movement.scale *
        (passFrames > 0 && movement.duration > 0 ? float(movement.duration) / passFrames : 1.f);
    blendFrames_ = hadMovement ? float(durationTo < 0 ? movement.durationTo : durationTo) : 0;
    blendDone_ = 0;
    trace(kArmature.ev, {{kArmature.op, kArmature.play},
                         {kArmature.armature, armature_.name_},
                         {kArmature.animation, movement.name},
                         {kArmature.index, index},
                         {kArmature.frames, movement.duration},
                         {kArmature.loop, loop_},
                         {kArmature.easing, easing_}});
    // The listener runs before the new pose is applied and may itself start another movement;
    // applyAnimation then uses whichever movement is current.
    notify(MovementEventType::Start);
    armature_.applyAnimation();
}

// Freezes the bones in their present pose and tells no listener. movement_ is kept, so the name
// can still be asked for and the next movement blends from this pose.
void ArmatureAnimation::stop() {
    if (!movement_)
        return;
    trace(kArmature.ev, {{kArmature.op, kArmature.stop},
                         {kArmature.armature, armature_.name_},
                         {kArmature.animation, movement_->name}});
    complete_ = true;
}

void ArmatureAnimation::pause() {
    paused_ = true;
}

void ArmatureAnimation::resume() {
    paused_ = false;
}

void ArmatureAnimation::notify(MovementEventType type) {
    if (!onMovementEvent_ || !movement_)
        return;
    // The callback may play another movement; keep the name it is told about.
    std::string id = movement_->name;
    // Holds a reference for the length of the callback, in case the listener releases the last
    // other one.
    RefPtr<Armature> guard(&armature_);
    onMovementEvent_(armature_, type, id);
}

// 1 means no blending is left, which is also the answer when no blend was asked for, so
// applyAnimation skips the mixing.
float ArmatureAnimation::blendProgress() const {
    return blendFrames_ > 0 ? std::clamp(blendDone_ / blendFrames_, 0.f, 1.f) : 1.f;
}

// Bends time over the whole movement before any keyframe is looked up. With a duration of 20 and
// code 4, frame 10 becomes 0.25 * 20 = 5. Overshooting curves can give a frame below 0 or past the
// duration.
float ArmatureAnimation::easedFrame() const {
    if (!movement_ || movement_->duration <= 0)
        return frame_;
    const float d = float(movement_->duration);
    return armatureEase(easing_, frame_ / d) * d;
}

void ArmatureAnimation::update(float dt) {
    if (!movement_ || complete_ || paused_ || dt <= 0)
        return;
    const float frames = dt * framesPerSecond_ * speedScale_;
    // The frame counter waits at 0 while the blend runs. Time left over in the update that ends
    // the blend is not carried into the movement.
    if (isBlending()) {
        blendDone_ += frames;
        armature_.applyAnimation();
        return;
    }
    const float duration = float(movement_->duration);
    frame_ += frames;
    if (frame_ >= duration) {
        // Frame 22 of a 20 frame loop continues at 2. The listener hears of one completed loop per
        // update, even if a long step spans several. A movement of zero duration cannot loop and
        // completes instead.
        if (loop_ && duration > 0) {
            frame_ = std::fmod(frame_, duration);
            notify(MovementEventType::LoopComplete);
        } else {
            frame_ = duration;
            // Completion is recorded and the last pose applied before the listener is told, so it
            // sees the final pose, and a movement it starts is not overwritten by this one's end.
            complete_ = true;
            trace(kArmature.ev, {{kArmature.op, kArmature.complete},
                                 {kArmature.armature, armature_.name_},
                                 {kArmature.animation, movement_->name}});
            armature_.applyAnimation();
            notify(MovementEventType::Complete);
            return;
        }
    }
    armature_.applyAnimation();
}

// Armature node -----------------------------------------------------------------------------------

Armature::Armature() : animation_(*this) {}

Armature::~Armature() = default;

// Builds a node from a registered file. An armature name found in no registered file is reported
// and gives null.
RefPtr<Armature> Armature::create(const std::string& name) {
    const auto* entry = ArmatureDataManager::instance().entryForArmature(name);
    if (!entry) {
        reportMissing(name, "no registered skeletal animation holds the armature");
        return nullptr;
    }
    auto armature = makeRef<Armature>();
    armature->name_ = name;
    armature->file_ = entry->file;
    // The raw pointers set below and in each bone lead into this shared data, so they are good
    // only while it lives. Removing the file from the registry drops just the registry's own
    // reference.
    armature->fileData_ = entry->data;
    armature->armatureData_ = entry->data->armature(name);
    armature->animationData_ = entry->data->animation(name);
    const auto& bones = armature->armatureData_->bones;
    for (const auto& boneData : bones) {
        Bone bone;
        bone.data = &boneData;
        // Parent names become indices here, once, so posing needs no name look-ups. If several
        // bones share the parent's name the last one is taken.
        for (size_t i = 0; i < bones.size(); ++i)
            if (!boneData.parent.empty() && bones[i].name == boneData.parent)
                bone.parent = static_cast<int>(i);
        // Displays that are not sprites still take a slot as null, because a keyframe's
        // displayIndex counts positions in the file's display list.
        for (const auto& display : boneData.displays)
            bone.displays.push_back(display.displayType == 0 && !display.name.empty()
                                        ? Sprite::createWithSpriteFrameName(display.name)
                                        : nullptr);
        bone.pose.transform = boneData.transform;
        bone.pose.z = boneData.z;
        armature->bones_.push_back(std::move(bone));
    }
    armature->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Needs every bone in place with its rest transform as its pose, since it measures through
    // boneWorlds.
    armature->fitContentToRestPose();
    armature->scheduleUpdate();
    return armature;
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) {
    animation_.update(dt);
}

// Kept apart from the pose, since applyAnimation replaces the pose at every step while the blend
// still needs its starting point.
void Armature::capturePoseForBlend() {
    for (auto& bone : bones_) bone.blendFrom = bone.pose;
}

// Rebuilds each bone's pose from the rest pose, the keyframes around the current frame and, during
// a blend, the saved pose. While blending the target is the movement's first frame. A bone without
// a track in this movement goes back to its rest transform.
void Armature::applyAnimation() {
    const ArmatureMovementData* movement = animation_.movement();
    const float frame = animation_.isBlending() ? 0.f : animation_.easedFrame();
    const float blend = animation_.blendProgress();
    for (auto& bone : bones_) {
        BonePose pose;
        pose.transform = bone.data->transform;
        pose.z = bone.data->z;
        const ArmatureMovementBoneData* track = movement ? movement->bone(bone.data->name) : nullptr;
        if (track && !track->frames.empty()) {
            const auto& frames = track->frames;
            // The delay is a fraction of the duration. With a delay of 0.25 and a duration of 40
            // the track runs 10 frames late: at frame 4 it is at -6, which wraps to 34 in a loop
            // and is held at 0 otherwise.
            float f = frame - track->delay * float(movement->duration);
            if (f < 0)
                f = animation_.isLooping() && movement->duration > 0 ? f + float(movement->duration) : 0;
            // Finds the last key at or before f, which requires keys in rising frame order. Ahead
            // of the first key, that key is used.
            size_t k = 0;
            while (k + 1 < frames.size() && float(frames[k + 1].frameIndex) <= f) ++k;
            const ArmatureFrameData& key = frames[k];
            ArmatureTransform t = key.transform;
            float alpha = key.alpha;
            // Without tweenFrame the key holds until the next one. The last key also holds to the
            // end, with no tween back to the first when looping.
            if (k + 1 < frames.size() && key.tweenFrame && float(key.frameIndex) <= f) {
                const ArmatureFrameData& next = frames[k + 1];
                const float span = float(next.frameIndex) - float(key.frameIndex);
                if (span > 0) {
                    // Between keys at 10 and 20, f = 15 is halfway, 0.5 before easing. This easing
                    // comes on top of the one easedFrame applied to the whole movement.
                    const float p = armatureEase(key.tweenEasing, (f - float(key.frameIndex)) / span);
                    t = lerp(key.transform, next.transform, p);
                    alpha = key.alpha + (next.alpha - key.alpha) * p;
                }
            }
            pose.transform = combine(bone.data->transform, t);
            // Display and depth are taken from the key unmixed, so they switch at keys and change
            // at once when a blend starts.
            pose.displayIndex = key.displayIndex;
            pose.alpha = alpha;
            pose.z = key.z;
        }
        if (blend < 1) {
            pose.transform = lerp(bone.blendFrom.transform, pose.transform, blend);
            pose.alpha = bone.blendFrom.alpha + (pose.alpha - bone.blendFrom.alpha) * blend;
        }
        bone.pose = pose;
    }
}

// The pointer stays with the bone, so what it shows changes with each applied pose. Null for an
// unknown name.
const Armature::BonePose* Armature::bonePose(const std::string& boneName) const {
    for (const auto& bone : bones_)
        if (bone.data->name == boneName)
            return &bone.pose;
    return nullptr;
}

// Places a bone in armature space by placing its parent first. state is 0 for untouched, 1 for in
// progress and 2 for done; done bones come from cache, so shared ancestors are worked out once and
// bones may be listed in any order.
AffineTransform Armature::boneWorld(size_t index, std::vector<int>& state,
                                    std::vector<AffineTransform>& cache) const {
    if (state[index] == 2)
        return cache[index];
    AffineTransform local = toMatrix(bones_[index].pose.transform);
    int parent = bones_[index].parent;
    // A parent loop in a broken file ends at the bone already being worked out.
    if (parent >= 0 && state[static_cast<size_t>(parent)] != 1) {
        state[index] = 1;
        local = boneWorld(static_cast<size_t>(parent), state, cache).concat(local);
    }
    state[index] = 2;
    cache[index] = local;
    return local;
}

std::vector<AffineTransform> Armature::boneWorlds() const {
    std::vector<int> state(bones_.size(), 0);
    std::vector<AffineTransform> cache(bones_.size());
    for (size_t i = 0; i < bones_.size(); ++i) boneWorld(i, state, cache);
    return cache;
}

// The bone's place in the node's own coordinates, offset_ included, so it matches what draw shows.
// An unknown name gives the offset alone.
AffineTransform Armature::boneTransform(const std::string& boneName) const {
    auto worlds = boneWorlds();
    AffineTransform shift{1, 0, 0, 1, offset_.x, offset_.y};
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].data->name == boneName)
            return shift.concat(worlds[i]);
    return shift;
}

// Measures the box around each bone's first display and shifts it so its lower left corner is at
// the origin. A box from (-30, -10) to (50, 70) gives an offset of (30, 10) and a size of 80 by
// 80. With no sprites the size is zero. An animated pose can reach outside this size.
void Armature::fitContentToRestPose() {
    auto worlds = boneWorlds();
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t i = 0; i < bones_.size(); ++i) {
        const Bone& bone = bones_[i];
        if (bone.displays.empty() || !bone.displays[0])
            continue;
        Sprite* sprite = bone.displays[0].get();
        AffineTransform m =
            worlds[i].concat(toMatrix(bone.data->displays[0].skin)).concat(sprite->nodeToParentTransform());
        Rect r = m.applyToRect(Rect(Vec2(), sprite->getContentSize()));
        // The first sprite sets the box outright; starting from the zeros would wrongly stretch it
        // to include the origin.
        if (!any) {
            minX = r.getMinX(), minY = r.getMinY(), maxX = r.getMaxX(), maxY = r.getMaxY();
            any = true;
        } else {
            minX = std::min(minX, r.getMinX()), minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX()), maxY = std::max(maxY, r.getMaxY());
        }
    }
    offset_ = Vec2(-minX, -minY);
    setContentSize(Size(maxX - minX, maxY - minY));
}

void Armature::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    auto worlds = boneWorlds();
    std::vector<size_t> order(bones_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Lower z is drawn first. The sort must be stable, or bones of equal z could change places;
    // this way they keep the file's order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return bones_[a].pose.z < bones_[b].pose.z; });
    const AffineTransform base = world.concat(AffineTransform{1, 0, 0, 1, offset_.x, offset_.y});
    for (size_t i : order) {
        const Bone& bone = bones_[i];
        int d = bone.pose.displayIndex;
        // An index outside the list, such as -1, or an empty slot draws nothing for this bone.
        if (d < 0 || d >= static_cast<int>(bone.displays.size()) || !bone.displays[static_cast<size_t>(d)])
            continue;
        Sprite* sprite = bone.displays[static_cast<size_t>(d)].get();
        sprite->setColor(getColor());
        // Read from the right: the sprite's own transform, the display's skin, the bone, the
        // content offset and last the node's world transform. fitContentToRestPose uses the same
        // inner steps, and the two must agree for the content size to fit.
        AffineTransform m = base.concat(worlds[i])
                                .concat(toMatrix(bone.data->displays[static_cast<size_t>(d)].skin))
                                .concat(sprite->nodeToParentTransform());
        // Easing can push alpha outside 0 to 1, and without the clamp the result might not fit in
        // a byte. An alpha of 0.5 under an opacity of 200 draws at 100.
        auto alpha = static_cast<uint8_t>(std::lround(std::clamp(bone.pose.alpha, 0.f, 1.f) * opacity));
        sprite->draw(renderer, m, alpha);
    }
}

}  // namespace engine
