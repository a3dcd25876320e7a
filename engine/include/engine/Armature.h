#pragma once
// Skeletal animations from the editor's JSON export: a registry of loaded files, the Armature node
// that draws an armature's bones with their displays, and its animation player.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ArmatureData.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

// The editor's easing curves (see ArmatureData.h for the numbering); t and the answer run 0..1.
float armatureEase(int tweenEasing, float t);

class ArmatureDataManager {
  public:
    static ArmatureDataManager& instance();

    // Registers an export with its atlas (plist + picture). A missing or malformed file is reported
    // and registers nothing. Registering the same file again does nothing.
    bool addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    // Registers an export and the atlases its "config_file_path" names, beside the export.
    bool addArmatureFileInfo(const std::string& configFilePath);
    // Forgets the file's armatures and animations and unloads the atlases it loaded. Armatures
    // already made keep their data.
    void removeArmatureFileInfo(const std::string& configFilePath);
    void clear();

    struct Entry {
        std::string file;
        std::shared_ptr<const ArmatureFileData> data;
        std::vector<std::string> atlases;
    };
    // The latest registered file that holds the armature, or null.
    const Entry* entryForArmature(const std::string& name) const;
    bool isRegistered(const std::string& configFilePath) const;

  private:
    std::vector<Entry> entries_;
};

class Armature;

enum class MovementEventType { Start, Complete, LoopComplete };

class ArmatureAnimation {
  public:
    explicit ArmatureAnimation(Armature& armature) : armature_(armature) {}

    // Plays a movement by name or by its index in the file. -1 (and kArmatureEaseFromFile for the
    // easing) take the file's value: "to" blend frames, "drTW" frames for one pass, "lp" loop.
    // An unknown movement is reported and changes nothing.
    void play(const std::string& name, int durationTo = -1, int durationTween = -1, int loop = -1,
              int tweenEasing = kArmatureEaseFromFile);
    void playByIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1,
                     int tweenEasing = kArmatureEaseFromFile);
    void stop();
    void pause();
    void resume();

    bool isPlaying() const { return movement_ && !complete_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isComplete() const { return complete_; }
    const std::string& getCurrentMovementID() const;
    // The frame of the movement shown now (0 .. "dr").
    int getCurrentFrameIndex() const;
    float currentFrame() const { return frame_; }
    bool isLooping() const { return loop_; }
    int getTweenEasing() const { return easing_; }
    bool isBlending() const { return blendFrames_ > 0 && blendDone_ < blendFrames_; }
    int getMovementCount() const;
    void setSpeedScale(float scale) { speedScale_ = scale; }
    float getSpeedScale() const { return speedScale_; }

    using MovementEvent = std::function<void(Armature&, MovementEventType, const std::string& movementID)>;
    void setMovementEventCallFunc(MovementEvent callback) { onMovementEvent_ = std::move(callback); }

    void update(float dt);
    const ArmatureMovementData* movement() const { return movement_; }
    // The movement frame after the movement's own easing.
    float easedFrame() const;
    // Blend progress 0..1 from the pose at play time into the movement's start (1 when not blending).
    float blendProgress() const;

  private:
    void start(const ArmatureMovementData& movement, int index, int durationTo, int durationTween, int loop,
               int tweenEasing);
    void notify(MovementEventType type);

    Armature& armature_;
    const ArmatureMovementData* movement_ = nullptr;
    float frame_ = 0;
    float framesPerSecond_ = 60;
    bool loop_ = false;
    int easing_ = kArmatureEaseLinear;
    bool complete_ = false;
    bool paused_ = false;
    float speedScale_ = 1;
    float blendFrames_ = 0;
    float blendDone_ = 0;
    MovementEvent onMovementEvent_;
};

class Armature : public Node {
  public:
    // Null (reported) when no registered file holds the armature.
    static RefPtr<Armature> create(const std::string& name);

    ArmatureAnimation* getAnimation() { return &animation_; }
    const std::string& getName() const { return name_; }
    const ArmatureData& getArmatureData() const { return *armatureData_; }
    const std::string& fileName() const { return file_; }

    // A bone's current transform relative to its parent bone, shown display index (-1 none),
    // alpha and z-order; null for an unknown bone.
    struct BonePose {
        ArmatureTransform transform;
        int displayIndex = 0;
        float alpha = 1;
        int z = 0;
    };
    const BonePose* bonePose(const std::string& boneName) const;
    // A bone's transform in the armature's node space.
    AffineTransform boneTransform(const std::string& boneName) const;

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;
    std::string displayName() const override { return name_; }

    Armature();
    ~Armature() override;

  private:
    friend class ArmatureAnimation;
    struct Bone {
        const ArmatureBoneData* data = nullptr;
        int parent = -1;
        std::vector<RefPtr<Sprite>> displays;
        BonePose pose;
        BonePose blendFrom;
    };
    void capturePoseForBlend();
    void applyAnimation();
    AffineTransform boneWorld(size_t index, std::vector<int>& state,
                              std::vector<AffineTransform>& cache) const;
    std::vector<AffineTransform> boneWorlds() const;
    void fitContentToRestPose();

    std::string name_;
    std::string file_;
    std::shared_ptr<const ArmatureFileData> fileData_;
    const ArmatureData* armatureData_ = nullptr;
    const ArmatureAnimationData* animationData_ = nullptr;
    std::vector<Bone> bones_;
    Vec2 offset_;  // moves the rest pose's bounds to start at (0, 0)
    ArmatureAnimation animation_;
};

}  // namespace engine
