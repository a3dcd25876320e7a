#include "MazeWalk.h"

#include <algorithm>
#include <array>
#include <limits>

using engine::Vec2;

namespace maze {

namespace {

// A row the lion never reaches: it keeps turning.
constexpr float kEveryRow = std::numeric_limits<float>::infinity();

// Each figure sends the lion right until a column, then up or down until a row, then right again.
struct WalkRule {
    int currentTag;
    float turnX;
    Step turn;
    float turnY;  // the lion turns while it is below (up) or above (down) this row
};
constexpr std::array<WalkRule, 6> kWalkRules{{
    {-1, 240, Step::Down, 250},
    {0, 550, Step::Up, 700},
    {1, 1100, Step::Up, 650},
    {2, 850, Step::Down, 315},
    {3, 1400, Step::Down, 350},
    {4, 1750, Step::Up, kEveryRow},
}};

constexpr float kMostX = 1920;
constexpr float kLeastX = 40;
constexpr float kMostY = 710;

}  // namespace

Step walkRule(int currentTag, Vec2 position) {
    for (const WalkRule& rule : kWalkRules) {
        if (rule.currentTag != currentTag)
            continue;
        if (position.x < rule.turnX)
            return Step::Right;
        const bool turning = rule.turn == Step::Up ? position.y < rule.turnY : position.y > rule.turnY;
        return turning ? rule.turn : Step::Right;
    }
    return Step::None;
}

WalkStep walkStep(Step step, Vec2 at, engine::Size lion) {
    WalkStep out{at, at};
    switch (step) {
        case Step::Right:
            out.position = Vec2(at.x + kStepPoints, at.y);
            out.probe = Vec2(at.x + kStepPoints + lion.width / 2, at.y);
            break;
        case Step::Up:
            out.position = Vec2(at.x, at.y + kStepPoints);
            out.probe = Vec2(at.x, at.y + kStepPoints + lion.height / 2);
            break;
        case Step::Down:
            out.position = Vec2(at.x, at.y - kStepPoints);
            out.probe = Vec2(at.x, at.y - kStepPoints - lion.height / 2);
            break;
        case Step::None:
            break;
    }
    out.position.x = std::clamp(out.position.x, kLeastX, kMostX);
    out.position.y = std::min(out.position.y, kMostY);
    return out;
}

}  // namespace maze
