#pragma once
// The lion's walk through the maze: which way it steps each frame, decided by the figure it met
// last, and where it would stand and what it would probe ahead of the step.
#include "engine/Geometry.h"

namespace maze {

enum class Step { Right, Up, Down, None };

// 2 points a frame, whatever the frame's length.
inline constexpr float kStepPoints = 2;

// The way for the figure met last (-1 none yet, 0 dog … 4 sheep, 5 the mascot) from the position.
Step walkRule(int currentTag, engine::Vec2 position);

struct WalkStep {
    engine::Vec2 position;  // clamped into the lion's walking area
    engine::Vec2 probe;     // half the lion ahead of the step; not clamped
};
WalkStep walkStep(Step step, engine::Vec2 position, engine::Size lionSize);

}  // namespace maze
