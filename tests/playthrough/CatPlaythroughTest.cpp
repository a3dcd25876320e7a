// The cat game played through the real runner as a child plays it: opened from the main screen, one
// finger kept on the cat and slid sideways under the food the screen shows falling, one bomb caught
// on purpose (the cat goes black and will not move, then the same finger drags it on), won,
// replayed and left by the back button. Every aim comes from the dumped screen: where the falling
// pieces are in successive dumps, how fast they come down, where the cat stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kCatPicture = "main/4.png";
constexpr const char* kFoodFrame = "s36food.png";
constexpr const char* kCatFramePrefix = "s36cat";
constexpr const char* kHandFrame = "s36catHand.png";
constexpr const char* kBombPicture = "iPad/Tuffle/CatLayer/images/boom.png";
constexpr const char* kBlackCatPicture = "iPad/Tuffle/CatLayer/images/blackCat.png";
constexpr const char* kCatchSound = "s36get1.mp3";
constexpr int kCatchesToWin = 15;

// A child's finger: how far it slides in one step, and how often it looks again.
constexpr float kFingerStep = 45;
constexpr int kFramesPerLook = 3;
constexpr double kFrame = 1.0 / 60;
constexpr float kScreenWidth = 1280;
// The cat is kept this far inside the screen's edges.
constexpr float kEdgeMargin = 10;
// A bomb coming down this close above the cat is dodged when the cat, as wide as it shows, would be
// under it with less room to spare than this; it is dodged by this much more.
constexpr float kBombDangerAbove = 320;
constexpr float kBombSpare = 30;
constexpr float kBombDodgeMore = 40;
constexpr int kCatchesBeforeTheBomb = 3;
// The finger pushes this far each frame while the cat is black; the blackness is over well within
// the limit.
constexpr float kPushStep = 3;
constexpr double kFreezeLimitSeconds = 4;
// The play is over well within this (fifty pieces fall in about a minute).
constexpr double kGameLimitSeconds = 90;

struct Piece {
    engine::Vec2 at;
    engine::Rect box;
    bool bomb = false;
};

// What the screen shows of the cat game.
struct CatView {
    const SeenNode* cat = nullptr;
    std::vector<Piece> falling;
    std::vector<const SeenNode*> tray;
    bool black = false;
};

CatView look(const SeenNode& tree) {
    CatView view;
    const SeenNode* layer = tree.byClass("CatLayer");
    if (!layer)
        return view;
    for (const SeenNode& child : layer->children) {
        if (!child.shown)
            continue;
        if (child.frame.rfind(kCatFramePrefix, 0) == 0 && child.frame != kHandFrame) {
            view.cat = &child;
            for (const SeenNode& onCat : child.children) {
                if (onCat.frame == kFoodFrame && onCat.shown)
                    view.tray.push_back(&onCat);
                if (onCat.frame == kBlackCatPicture && onCat.shown)
                    view.black = true;
            }
        } else if (child.frame == kFoodFrame || child.frame == kBombPicture) {
            view.falling.push_back({child.centre(), child.box, child.frame == kBombPicture});
        }
    }
    return view;
}

// Plays the cat game from the moment it shows until the win screen; answers how the bomb went.
class CatPlayer {
  public:
    explicit CatPlayer(RunnerSession& session) : s_(session) {}

    void play() {
        CatView view = look(s_.tree());
        ASSERT_NE(view.cat, nullptr) << s_.traceText();
        finger_ = view.cat->centre();
        s_.send("down " + point(finger_));
        remember(look(s_.tree()));
        double until = s_.now() + kGameLimitSeconds;
        while (!s_.tree().byClass("SKWinLayer") && s_.now() < until && s_.running()) {
            step();
            if (::testing::Test::HasFatalFailure())
                return;
        }
        s_.send("up " + point(finger_));
        ASSERT_TRUE(s_.tree().byClass("SKWinLayer")) << "no win within the time";
    }

    bool bombCaught() const { return bombCaught_; }
    bool catMovedAfterTheFreeze() const { return movedAfterFreeze_; }

  private:
    static std::string point(engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

    // The downward speed of a piece from where it was in the dump before (points a second).
    float speedOf(const Piece& piece) const {
        for (const Piece& before : previous_)
            if (before.bomb == piece.bomb && std::fabs(before.at.x - piece.at.x) < 1 &&
                before.at.y > piece.at.y)
                return (before.at.y - piece.at.y) / static_cast<float>(s_.now() - previousAt_);
        return 0;
    }

    void remember(const CatView& view) {
        previous_ = view.falling;
        previousAt_ = s_.now();
    }

    // Where the cat's middle should be for the piece to land on the tray: over the caught pieces
    // once there are some, else under the cat's middle.
    float trayOffset(const CatView& view) const {
        if (view.tray.empty())
            return 0;
        float sum = 0;
        for (const SeenNode* piece : view.tray) sum += piece->centre().x;
        return sum / static_cast<float>(view.tray.size()) - view.cat->centre().x;
    }

    // The piece the cat can still reach that comes down first; a bomb goes before any food while
    // the bomb is still to be tried.
    std::optional<float> target(const CatView& view) const {
        float catX = view.cat->centre().x;
        float trayTop = view.cat->box.getMaxY();
        bool bombWanted = !bombCaught_ && catches() >= kCatchesBeforeTheBomb;
        std::optional<float> best;
        bool bestIsBomb = false;
        float soonest = 1e9f;
        for (const Piece& piece : view.falling) {
            if (piece.bomb && !bombWanted)
                continue;
            // Food is caught at the tray; a bomb hits anywhere on the cat, until it is past it.
            float meets = piece.bomb ? view.cat->box.getMinY() : trayTop - 10;
            if (piece.box.getMinY() < meets)
                continue;
            float speed = speedOf(piece);
            if (speed <= 0)
                continue;
            float arrives = std::max(0.0f, piece.box.getMinY() - trayTop) / speed;
            float x = piece.at.x - (piece.bomb ? 0 : trayOffset(view));
            float travel = std::fabs(x - catX) / kFingerStep * kFramesPerLook * kFrame;
            if (travel > arrives)
                continue;
            bool better = piece.bomb != bestIsBomb ? piece.bomb : arrives < soonest;
            if (best && !better)
                continue;
            soonest = arrives;
            best = x;
            bestIsBomb = piece.bomb;
        }
        return best;
    }

    // Away from a bomb that is about to come down on the cat, unless the bomb is the one wanted.
    float dodge(const CatView& view, float x, bool wantBomb) const {
        if (wantBomb)
            return x;
        float trayTop = view.cat->box.getMaxY();
        for (const Piece& piece : view.falling) {
            if (!piece.bomb || piece.box.getMinY() > trayTop + kBombDangerAbove || piece.box.getMaxY() < 0)
                continue;
            float reach = (view.cat->box.size.width + piece.box.size.width) / 2 + kBombSpare;
            if (std::fabs(piece.at.x - x) < reach) {
                float right = piece.at.x + reach + kBombDodgeMore, left = piece.at.x - reach - kBombDodgeMore;
                bool rightFits = right <= rightmost(view), leftFits = left >= leftmost(view);
                x = (rightFits && (!leftFits || std::fabs(right - x) < std::fabs(left - x))) ? right : left;
            }
        }
        return x;
    }

    size_t catches() const { return s_.effectPlays(kCatchSound); }
    // How far the cat's middle may go and the whole cat still show.
    static float leftmost(const CatView& view) { return view.cat->box.size.width / 2 + kEdgeMargin; }
    static float rightmost(const CatView& view) { return kScreenWidth - leftmost(view); }

    void step() {
        CatView view = look(s_.tree());
        if (!view.cat) {
            s_.send("frames " + std::to_string(kFramesPerLook));
            return;
        }
        if (view.black && !bombCaught_) {
            freeze(view);
            return;
        }
        bool wantBomb =
            !bombCaught_ && catches() >= kCatchesBeforeTheBomb &&
            std::any_of(view.falling.begin(), view.falling.end(), [](const Piece& p) { return p.bomb; });
        float x = dodge(view, target(view).value_or(view.cat->centre().x), wantBomb);
        x = std::clamp(x, leftmost(view), rightmost(view));
        float catX = view.cat->centre().x;
        finger_.x = catX + std::clamp(x - catX, -kFingerStep, kFingerStep);
        s_.send("move " + point(finger_));
        remember(look(s_.tree()));
        s_.send("frames " + std::to_string(kFramesPerLook - 1));
    }

    // The cat has gone black: the finger keeps pushing, the cat stays put while it is black (also
    // in the moments the blinking hides the black), and once it is itself again the same finger
    // drags it on.
    void freeze(const CatView& view) {
        bombCaught_ = true;
        // The view's nodes belong to the dump it was read from; what is needed of them is kept.
        float stuckAt = view.cat->centre().x;
        float direction = stuckAt < kScreenWidth / 2 ? 1.0f : -1.0f;
        float left = leftmost(view), right = rightmost(view);
        double until = s_.now() + kFreezeLimitSeconds;
        while (s_.now() < until && s_.running()) {
            finger_.x = std::clamp(finger_.x + direction * kPushStep, left, right);
            s_.send("move " + point(finger_));
            CatView now = look(s_.tree());
            ASSERT_NE(now.cat, nullptr);
            float catX = now.cat->centre().x;
            if (now.black) {
                ASSERT_FLOAT_EQ(catX, stuckAt) << "a black cat moved at t=" << s_.now();
            } else if (catX != stuckAt) {
                movedAfterFreeze_ = std::fabs(catX - finger_.x) < 0.5f;
                remember(now);
                return;
            }
        }
    }

    RunnerSession& s_;
    engine::Vec2 finger_;
    std::vector<Piece> previous_;
    double previousAt_ = 0;
    bool bombCaught_ = false;
    bool movedAfterFreeze_ = false;
};

class CatPlaythrough : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(CatPlaythrough, OpenedFromTheMainScreenCaughtByDraggingWonReplayedAndLeft) {
    RunnerSession s({"--seed", std::to_string(GetParam())});
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    ASSERT_TRUE(route.openAnimal(kCatPicture, "CatLayer")) << s.traceText();

    CatPlayer player(s);
    player.play();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_GE(s.effectPlays(kCatchSound), static_cast<size_t>(kCatchesToWin)) << "won by catching";
    EXPECT_TRUE(player.bombCaught()) << "a bomb was to be caught";
    EXPECT_TRUE(player.catMovedAfterTheFreeze()) << "the held finger drags the cat again after the blink";

    ASSERT_TRUE(route.replay("CatLayer")) << s.traceText();
    EXPECT_EQ(s.events("host", "arg", "catgame").size(), 2u);
    ASSERT_TRUE(route.leaveByBackButton()) << s.traceText();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
}

INSTANTIATE_TEST_SUITE_P(Seeds, CatPlaythrough, ::testing::Values(3, 7, 17, 19, 42),
                         [](const ::testing::TestParamInfo<int>& seed) {
                             return "seed" + std::to_string(seed.param);
                         });
