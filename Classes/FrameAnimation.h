#pragma once
// Frame animations as data: which frames of a base name, in which order, how fast, how often.
// Frame names follow the game's rule (PersonalApi::frameName): base name, the number zero-padded to
// at least `digits` digits, ".png".
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"

// Frames `first` to `last` inclusive, counting down when `last` is below `first` (6…2); a run of
// one frame repeats it.
struct FrameRun {
    int first;
    int last;
};

struct FrameAnimation {
    std::string baseName;
    int digits = 1;
    std::vector<FrameRun> runs;
    float secondsPerFrame = 0.1f;
    bool forever = false;
    // Held after the last frame, before the next round when it runs for ever.
    float pauseSeconds = 0;

    // Frames 1 to count, in order.
    static FrameAnimation ascending(std::string baseName, int count, float secondsPerFrame, bool forever,
                                    int digits = 1, float pauseSeconds = 0);
    // The frame numbers in playing order.
    std::vector<int> frameNumbers() const;
    // How long one play of it lasts, its pause included.
    float onceSeconds() const;
    std::vector<std::string> frameNames() const;
};

// The action that plays it; nothing when none of its frames is in the frame cache (each missing
// frame is reported).
engine::RefPtr<engine::Action> makeFrameAnimation(const FrameAnimation& animation);
// One play of it as a step of a sequence or a repeat, whatever `forever` says. When none of its
// frames is in the frame cache the step is a wait as long, so that what follows still comes on time.
engine::RefPtr<engine::FiniteTimeAction> makeTimedFrameAnimation(const FrameAnimation& animation);
// Runs it on the node; false when there was nothing to run.
bool runFrameAnimation(engine::Node* node, const FrameAnimation& animation);
