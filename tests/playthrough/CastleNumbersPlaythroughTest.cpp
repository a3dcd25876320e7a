// The castle quiz's numbers checked through the real runner, as an outside tester checks them:
// opened from the square above the swaying picture, the screen dumped step by step, and every place,
// tag, picture, sound and delay read back from the dumps and the trace — the screen as built, one
// question with its wrong and right answers and the climb, then the finale, the result panel and the
// way home from it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kCastleLayer = "ZVCastleLayer";
// A picture's frame is this prefix, the word and ".png". rightTag and wrongTag rely on that to
// tell which picture fits the label.
constexpr const char* kPicturePrefix = "castle/content/pic/";
constexpr const char* kQuestionSound = "castle/audio/s207_question.mp3";
constexpr const char* kWrongSound = "castle/audio/s207_wrong.mp3";
constexpr const char* kRightSound = "castle/audio/s207_right.mp3";
constexpr const char* kGameOverSound = "castle/audio/castle_gameover.mp3";
constexpr const char* kPanelSound = "winGame/winVoid.mp3";
constexpr const char* kFullStar = "castle/bg/star2.png";
// Length of one step of the runner's clock. waitUntilTime turns seconds into whole frames with it.
constexpr double kFrame = 1.0 / 60;
// Trace stamps have three decimals: a step lands within a frame of its time.
constexpr double kWithinAFrame = kFrame + 0.002;
// One right answer per word. The tower has one floor and one ladder more than this, and the star
// board exactly this many stars of each kind.
constexpr int kWords = 15;

// The animation names of one character and the height at which its armature stands at the foot of
// the first ladder.
struct CharacterRow {
    const char* idle;
    const char* move;
    const char* climb;
    float y;
};
// The idle names must differ from one another, because SetUp finds the character by the idle
// animation alone. The fixture keeps a pointer into this table.
constexpr CharacterRow kCharacters[] = {
    {"pombo_daiji", "pombo_yidong", "pombo_palou", 274},
    {"mao_daiji", "mao_yidong", "mao_palou", 272},
    {"tuzi_daiji", "tuzi_yidong", "tuzi_palou", 278},
    {"daxiang_daiji", "daxiang_yidong", "daxiang_palou", 255},
};

bool near(float a, float b, float by = 0.01f) {
    return std::fabs(a - b) <= by;
}

// Looks through direct children only and needs tag and class to match, since tags repeat: under
// the castle 1 is the boards' batch and 2 the star board, and inside the star board 1 and 2 are
// batches again. A null parent gives null, so calls can be nested without a check between them.
const SeenNode* childOf(const SeenNode* parent, int tag, const std::string& cls) {
    if (!parent)
        return nullptr;
    for (const SeenNode& c : parent->children)
        if (c.tag == tag && c.cls == cls)
            return &c;
    return nullptr;
}

// Each test runs once per seed in a session of its own. The lookups below start again from
// s.tree() on every call, so a test steps time or sends a touch and then asks again; values to
// compare across a step are copied out first.
class CastleNumbers : public ::testing::TestWithParam<int> {
  protected:
    CastleNumbers() : s({"--seed", std::to_string(GetParam())}), route(s) {}

    // Leaves the castle open, with opened and character set for the tests. A failed ASSERT here
    // ends SetUp and keeps the test body from running, so the bodies use character without
    // checking it.
    void SetUp() override {
        ASSERT_TRUE(route.arrive()) << s.traceText();
        ASSERT_TRUE(route.openCastle(kCastleLayer)) << s.traceText();
        auto entered = s.events("scene", "layer", kCastleLayer);
        ASSERT_EQ(entered.size(), 1u);
        // The trace time of the castle's scene event. The entry sounds are measured from it.
        opened = entered.front()->t();
        auto played = s.events("armature");
        ASSERT_FALSE(played.empty());
        // Only the latest armature event is compared, so animations played before it do not
        // matter. With no matching idle name character stays null, and the assertion below prints
        // the event's line.
        for (const CharacterRow& row : kCharacters)
            if (played.back()->str("animation") == row.idle)
                character = &row;
        ASSERT_NE(character, nullptr) << played.back()->line;
    }
    void TearDown() override { EXPECT_TRUE(s.events("missing").empty()) << s.traceText(); }

    const SeenNode* castle() const { return s.tree().byClass(kCastleLayer); }
    // The label's frame field holds the word being asked for.
    const SeenNode* label() const { return childOf(castle(), 10, "Label"); }
    // Tags 11 to 13 are the three pictures from left to right. The result is null when no such
    // sprite is there.
    const SeenNode* picture(int tag) const { return childOf(castle(), tag, "Sprite"); }
    const SeenNode* climber() const {
        const SeenNode* c = castle();
        return c ? c->byClass("Armature") : nullptr;
    }
    // Found by class and z together, and checked for nothing else, so another Layer with z 2 that
    // came first in the search would be taken for the tower.
    const SeenNode* tower() const {
        const SeenNode* c = castle();
        return c ? c->first([](const SeenNode& n) { return n.cls == "Layer" && n.z == 2; }) : nullptr;
    }
    // Both lookups use tag 2: first the star board in the castle, then the batch of full stars on
    // it. The empty stars are the batch with tag 1.
    const SeenNode* fullStars() const {
        return childOf(childOf(castle(), 2, "Sprite"), 2, "SpriteBatchNode");
    }
    // All the full stars exist from the start and are merely hidden, so the score is the number of
    // visible ones, not the number of children. Without the batch the answer is 0.
    int litStars() const {
        int lit = 0;
        if (const SeenNode* stars = fullStars())
            for (const SeenNode& star : stars->children) lit += star.visible ? 1 : 0;
        return lit;
    }
    // Searches the castle's direct children only. The full stars on the board have the same frame
    // but lie deeper, so they are not mistaken for the one in flight.
    const SeenNode* flyingStar() const {
        const SeenNode* c = castle();
        if (!c)
            return nullptr;
        for (const SeenNode& n : c->children)
            if (n.frame == kFullStar)
                return &n;
        return nullptr;
    }
    // The picture that shows the word the label asks for, and one that does not.
    int rightTag() const {
        for (int tag = 11; tag <= 13; ++tag)
            if (picture(tag) && picture(tag)->frame == kPicturePrefix + label()->frame + ".png")
                return tag;
        return 0;
    }
    // Answers the first picture that does not fit: 12 when the right one is 11, otherwise 11. Like
    // rightTag it answers 0 when there is none.
    int wrongTag() const {
        for (int tag = 11; tag <= 13; ++tag)
            if (picture(tag) && picture(tag)->frame != kPicturePrefix + label()->frame + ".png")
                return tag;
        return 0;
    }
    // Sends one half of a touch, "down" or "up", at the picture's centre, so a test can look at
    // the screen while the picture is held.
    void press(const std::string& touch, int tag) {
        engine::Vec2 c = picture(tag)->centre();
        s.send(touch + " " + std::to_string(c.x) + " " + std::to_string(c.y));
    }
    // The mark is the number of events at an earlier moment, and just what came after it is
    // searched. A mark of 0 covers the whole session.
    std::vector<double> playsSince(size_t mark, const std::string& file) const {
        std::vector<double> times;
        for (const TraceEvent* e : s.eventsSince(mark))
            if (e->ev() == "effect" && e->str("op") == "play" && e->str("file") == file)
                times.push_back(e->t());
        return times;
    }
    // Taps the right picture; answers the time the answer was judged.
    double answerRight() {
        const int tag = rightTag();
        EXPECT_NE(tag, 0);
        // Taken before the tap, so the right sounds of earlier answers are not counted with this
        // one.
        const size_t mark = s.events().size();
        s.tap(picture(tag)->centre());
        auto heard = playsSince(mark, kRightSound);
        EXPECT_EQ(heard.size(), 1u) << s.traceText();
        return heard.empty() ? 0 : heard.front();
    }
    // Sends the remaining time as a whole number of frames, rounded to the nearest: from at to at
    // + 2.0 + kFrame is 121 frames. The time given must lie ahead of s.now(), or the count would
    // be negative.
    void waitUntilTime(double t) { s.send("frames " + std::to_string(std::lround((t - s.now()) / kFrame))); }

    // Must stay above route: members are built in the order they are declared, and route is built
    // from s.
    RunnerSession s;
    MainScreenRoute route;
    double opened = 0;
    const CharacterRow* character = nullptr;
};

// Sends no touch and steps no time, so everything is compared as it stands when SetUp has opened
// the castle.
TEST_P(CastleNumbers, TheScreenAsBuilt) {
    const SeenNode* c = castle();
    ASSERT_NE(c, nullptr);
    // Found by its frame, because its tag is -1 and does not single it out.
    const SeenNode* background =
        c->first([](const SeenNode& n) { return n.frame == "castle/bg/m189bg.png"; });
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->z, 1);
    EXPECT_EQ(background->tag, -1);
    EXPECT_EQ(background->anchor, engine::Vec2(0, 0));
    EXPECT_EQ(engine::Vec2(background->x, background->y), engine::Vec2(0, 0));

    // The tower: sixteen floors and ladders for fifteen words, and the roof.
    const SeenNode* t = tower();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(engine::Vec2(t->x, t->y), engine::Vec2(0, 0));
    const SeenNode* floors = childOf(t, 1, "SpriteBatchNode");
    const SeenNode* ladders = childOf(t, 2, "SpriteBatchNode");
    const SeenNode* roof = childOf(t, 3, "Sprite");
    ASSERT_TRUE(floors && ladders && roof);
    EXPECT_EQ(floors->z, 1);
    EXPECT_EQ(ladders->z, 2);
    ASSERT_EQ(floors->children.size(), size_t(kWords + 1));
    ASSERT_EQ(ladders->children.size(), size_t(kWords + 1));
    // Tags count from 1 while i counts from 0. For i = 1 the floor has tag 2, z 0 and y 255, and
    // its ladder stands at (410, 277).
    for (int i = 0; i <= kWords; ++i) {
        const SeenNode* floor = childOf(floors, i + 1, "Sprite");
        const SeenNode* ladder = childOf(ladders, i + 1, "Sprite");
        ASSERT_TRUE(floor && ladder) << i;
        EXPECT_EQ(floor->frame, "castle/bg/m189chengbao.png");
        // Each floor has a z one lower than the floor beneath it, from 1 at the bottom to -14 for
        // the sixteenth.
        EXPECT_EQ(floor->z, 1 - i);
        EXPECT_EQ(floor->anchor, engine::Vec2(0.5f, 0));
        EXPECT_EQ(engine::Vec2(floor->x, floor->y), engine::Vec2(640, 255.f * float(i))) << i;
        EXPECT_EQ(ladder->frame, "castle/bg/m189tizi.png");
        EXPECT_EQ(ladder->z, 1);
        EXPECT_EQ(ladder->anchor, engine::Vec2(0.5f, 0));
        EXPECT_FLOAT_EQ(ladder->sx, 1.6f);
        EXPECT_FLOAT_EQ(ladder->sy, 1.6f);
        EXPECT_EQ(engine::Vec2(ladder->x, ladder->y),
                  engine::Vec2(i % 2 == 0 ? 870.f : 410.f, 255.f * float(i) + 22))
            << i;
    }
    EXPECT_EQ(roof->frame, "castle/bg/m189chengbao2.png");
    EXPECT_EQ(roof->z, 1);
    EXPECT_EQ(roof->anchor, engine::Vec2(0.5f, 0));
    // The roof sits on top of the sixteenth floor, at 255 * 16 = 4080.
    EXPECT_EQ(engine::Vec2(roof->x, roof->y), engine::Vec2(640, 255.f * (kWords + 1)));

    // Boards, and a picture on each at half size.
    const SeenNode* boards = childOf(c, 1, "SpriteBatchNode");
    ASSERT_NE(boards, nullptr);
    EXPECT_EQ(boards->z, 5);
    // Boards have tags 1 to 3 and their pictures 11 to 13. The centres are 220 apart, at x 430,
    // 650 and 870.
    for (int k = 0; k < 3; ++k) {
        const SeenNode* board = childOf(boards, k + 1, "Sprite");
        const SeenNode* shown = picture(11 + k);
        ASSERT_TRUE(board && shown) << k;
        EXPECT_EQ(board->frame, "castle/bg/board.png");
        EXPECT_EQ(engine::Vec2(board->x, board->y), engine::Vec2(430.f + 220.f * float(k), 120));
        EXPECT_TRUE(shown->frame.starts_with(kPicturePrefix)) << shown->frame;
        EXPECT_EQ(shown->z, 10);
        EXPECT_FLOAT_EQ(shown->sx, 0.5f);
        EXPECT_EQ(engine::Vec2(shown->x, shown->y), engine::Vec2(board->x, board->y));
    }
    // All three pictures must differ. Together with the check below that one of them fits the
    // label, this leaves exactly one right answer.
    EXPECT_NE(picture(11)->frame, picture(12)->frame);
    EXPECT_NE(picture(12)->frame, picture(13)->frame);
    EXPECT_NE(picture(11)->frame, picture(13)->frame);

    // The word, fully shown at once, and one of the pictures shows it.
    const SeenNode* word = label();
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->z, 10);
    EXPECT_EQ(engine::Vec2(word->x, word->y), engine::Vec2(640, 399));
    EXPECT_FLOAT_EQ(word->sx, 1.5f);
    EXPECT_EQ(word->opacity, 255);
    EXPECT_EQ((std::vector<int>{word->r, word->g, word->b}), (std::vector<int>{101, 50, 0}));
    EXPECT_NE(rightTag(), 0) << word->frame;

    // The climber at the foot of the first ladder, at its character's height.
    const SeenNode* who = climber();
    ASSERT_NE(who, nullptr);
    EXPECT_EQ(who->z, 11);
    EXPECT_EQ(who->anchor, engine::Vec2(0.5f, 0));
    // 870 is the x of the first ladder, so the climber starts right at its foot.
    EXPECT_EQ(engine::Vec2(who->x, who->y), engine::Vec2(870, character->y));

    // Fifteen empty stars, and fifteen hidden full ones over them.
    const SeenNode* starBoard = childOf(c, 2, "Sprite");
    ASSERT_NE(starBoard, nullptr);
    EXPECT_EQ(starBoard->frame, "castle/bg/star_board.png");
    EXPECT_EQ(starBoard->z, 20);
    EXPECT_EQ(engine::Vec2(starBoard->x, starBoard->y), engine::Vec2(640, 722));
    const SeenNode* empty = childOf(starBoard, 1, "SpriteBatchNode");
    ASSERT_TRUE(empty && fullStars());
    EXPECT_EQ(empty->z, 1);
    EXPECT_EQ(fullStars()->z, 2);
    // Stars stand 52 apart, the first at x 50 and the fifteenth at 50 + 52 * 14 = 778. Each full
    // star lies exactly over its empty one, so showing it is enough to fill the place.
    for (int k = 0; k < kWords; ++k) {
        const SeenNode* e = childOf(empty, k + 1, "Sprite");
        const SeenNode* f = childOf(fullStars(), k + 1, "Sprite");
        ASSERT_TRUE(e && f) << k;
        EXPECT_EQ(e->frame, "castle/bg/star1.png");
        EXPECT_EQ(f->frame, kFullStar);
        EXPECT_EQ(engine::Vec2(e->x, e->y), engine::Vec2(50.f + 52.f * float(k), 28));
        EXPECT_EQ(engine::Vec2(f->x, f->y), engine::Vec2(e->x, e->y));
        EXPECT_TRUE(e->visible);
        EXPECT_FALSE(f->visible);
    }

    // The back button: a menu at the origin above everything, its item at (77, 691).
    const SeenNode* menu = c->first([](const SeenNode& n) { return n.cls == "Menu"; });
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->z, 100);
    EXPECT_EQ(menu->anchor, engine::Vec2(0, 0));
    EXPECT_EQ(engine::Vec2(menu->x, menu->y), engine::Vec2(0, 0));
    const SeenNode* item = menu->childByTag(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->frame, "iPad/PublicLayer/image/uiback.png");
    EXPECT_EQ(engine::Vec2(item->x, item->y), engine::Vec2(77, 691));

    // Sounds and music of the entry, and no analytics event for the castle.
    EXPECT_TRUE(s.events("host", "call", "sendMSG_UmengEvent").empty());
    auto question = s.events("effect", "file", kQuestionSound);
    ASSERT_EQ(question.size(), 1u);
    EXPECT_NEAR(question.front()->t(), opened, kWithinAFrame);
    // The latest play and the latest volume are the ones compared, so music started on the way to
    // the castle does not count.
    auto music = s.events("music", "op", "play");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back()->str("file"), "castle/audio/bgmusic_castle.mp3");
    EXPECT_TRUE(music.back()->flag("loop"));
    auto volume = s.events("music", "op", "volume");
    ASSERT_FALSE(volume.empty());
    EXPECT_NEAR(volume.back()->num("volume"), 0.8, 1e-6);
}

// Everything after the right answer is timed from at, the moment its sound is heard: the star
// lands at 2.0 s, the next question comes at 4.0, its word is spoken at 5.0 and is fully shown by
// 6.0.
TEST_P(CastleNumbers, AQuestionItsAnswersAndTheClimbInTime) {
    const std::string word = label()->frame;
    // Passes the moment the word is spoken, one second after opening, with a few frames to spare.
    // The time itself is read from the trace.
    s.wait(1.1);
    auto spoken = playsSince(0, "castle/content/audio/en_" + word + ".mp3");
    ASSERT_EQ(spoken.size(), 1u) << s.traceText();
    EXPECT_NEAR(spoken.front(), opened + 1.0, kWithinAFrame);

    // Held, a picture is tinted; released on it, a wrong one only buzzes.
    const int wrong = wrongTag();
    ASSERT_NE(wrong, 0);
    press("down", wrong);
    EXPECT_EQ((std::vector<int>{picture(wrong)->r, picture(wrong)->g, picture(wrong)->b}),
              (std::vector<int>{166, 166, 166}));
    std::vector<std::string> before;
    for (int tag = 11; tag <= 13; ++tag) before.push_back(picture(tag)->frame);
    // Taken between press and release, so what follows shows what the release alone set off.
    size_t mark = s.events().size();
    press("up", wrong);
    EXPECT_EQ(picture(wrong)->r, 255);
    EXPECT_EQ(playsSince(mark, kWrongSound).size(), 1u);
    for (const TraceEvent* e : s.eventsSince(mark))
        EXPECT_FALSE(e->ev() == "effect" && e->str("file") != kWrongSound) << "the buzzer is the only sound";
    EXPECT_EQ(label()->frame, word);
    for (int tag = 11; tag <= 13; ++tag) EXPECT_EQ(picture(tag)->frame, before[size_t(tag - 11)]);

    // Released away from the picture, a press only restores its colour.
    const int right = rightTag();
    press("down", right);
    s.send("up 640 600");
    // The full colour shows the press was let go, and no lit star shows it was not judged as an
    // answer, though it began on the right picture.
    EXPECT_EQ(picture(right)->r, 255);
    EXPECT_EQ(litStars(), 0);

    // The right answer: star, walk, climb, next question.
    mark = s.events().size();
    const float startX = climber()->x;
    const double at = answerRight();
    const SeenNode* star = flyingStar();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->tag, 100);
    EXPECT_EQ(star->z, 21);
    auto walk = s.eventsSince(mark);
    bool walking = false;
    // The walk has to start in the same frame as the right sound, since near allows just 0.01 s
    // here.
    for (const TraceEvent* e : walk)
        walking =
            walking || (e->ev() == "armature" && e->str("animation") == character->move && near(e->t(), at));
    EXPECT_TRUE(walking) << s.traceText();

    // Every touch is refused while the answer plays.
    waitUntilTime(at + 1.0);
    // A wrong picture is tapped halfway through the walk. If touches were taken, the buzzer would
    // be heard after this mark.
    size_t refused = s.events().size();
    s.tap(picture(wrongTag())->centre());
    EXPECT_TRUE(playsSince(refused, kWrongSound).empty());
    // The walk covers 460 to the left in 2 s, so after 1 s the climber is near 870 - 230 = 640. At
    // almost 4 per frame, the tolerance of 8 allows about two frames.
    EXPECT_NEAR(climber()->x, startX - 460.f * float(s.now() - at) / 2.f, 8.f);

    // One frame more than the step itself, since a step may land up to a frame late. The other
    // waits on at and last add kFrame for the same reason.
    waitUntilTime(at + 2.0 + kFrame);
    EXPECT_EQ(flyingStar(), nullptr);
    EXPECT_EQ(litStars(), 1);
    EXPECT_TRUE(childOf(fullStars(), 1, "Sprite")->visible);
    // The walk has ended exactly at 870 - 460 = 410, the x of the second ladder.
    EXPECT_EQ(climber()->x, startX - 460.f);
    EXPECT_EQ(label()->opacity, 0);
    bool climbing = false;
    for (const TraceEvent* e : s.eventsSince(mark))
        climbing = climbing || (e->ev() == "armature" && e->str("animation") == character->climb &&
                                std::fabs(e->t() - (at + 2.0)) <= kWithinAFrame);
    EXPECT_TRUE(climbing) << s.traceText();

    waitUntilTime(at + 4.0 + kFrame);
    // The climb is seen in the tower, which sinks by one floor's height. The second ladder, built
    // at y 277, is then at 22, where the first one stood.
    EXPECT_EQ(tower()->y, -255.f);
    EXPECT_EQ(climber()->sx, -1.f) << "faces right, the way of its next walk";
    auto asked = playsSince(mark, kQuestionSound);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked.front(), at + 4.0, kWithinAFrame);
    EXPECT_LT(label()->opacity, 20) << "the next word fades in";

    waitUntilTime(at + 6.0 + kFrame);
    EXPECT_EQ(label()->opacity, 255);
    // The path is built from the label's new word, so the sound must match what is now shown. It
    // comes one second after the question, as at the opening.
    auto nextWord = playsSince(mark, "castle/content/audio/en_" + label()->frame + ".mp3");
    ASSERT_EQ(nextWord.size(), 1u);
    EXPECT_NEAR(nextWord.front(), at + 5.0, kWithinAFrame);
}

TEST_P(CastleNumbers, TheFinaleThePanelAndTheWayHome) {
    s.wait(1.1);
    double last = 0;
    // Touches are refused while an answer plays, so each round waits until the next question is up
    // before tapping. When the loop ends, last holds the time of the fifteenth answer, from which
    // the finale is measured.
    for (int climb = 0; climb < kWords; ++climb) {
        last = answerRight();
        if (climb + 1 < kWords)
            waitUntilTime(last + 4.0 + kFrame);
    }
    waitUntilTime(last + 4.0 + kFrame);
    EXPECT_EQ(litStars(), kWords);
    const size_t finale = s.events().size();

    // The walk to the middle, then the glow turning above the climber.
    waitUntilTime(last + 5.5 + kFrame);
    // After fifteen walks between the two ladder columns the climber stands at 410, so this last
    // walk is 230 to the right.
    EXPECT_EQ(climber()->x, 640.f);
    auto over = playsSince(finale, kGameOverSound);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_NEAR(over.front(), last + 5.5, kWithinAFrame);
    const SeenNode* glow = childOf(castle(), 120, "Sprite");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->frame, "castle/animation/faguang0.png");
    EXPECT_EQ(glow->z, 1);
    EXPECT_EQ(glow->anchor, engine::Vec2(0.444f, 0.53f));
    EXPECT_EQ(engine::Vec2(glow->x, glow->y), engine::Vec2(640, character->y + 250));
    // Copied before the wait, because the turn is the difference between two looks at the glow. At
    // 360 degrees in 3 s, one second gives 120; a frame is 2 degrees, so the tolerance of 0.5
    // allows no frame too many or too few.
    const float turnedFrom = glow->rot;
    s.wait(1.0);
    EXPECT_NEAR(childOf(castle(), 120, "Sprite")->rot - turnedFrom, 120.f, 0.5f) << "a turn every 3 s";

    // The back button is ignored while the glow turns.
    const size_t scenes = s.events("scene").size();
    s.tap({77, 691});
    EXPECT_EQ(s.events("scene").size(), scenes);

    // The panel, with every sound stopped first.
    waitUntilTime(last + 8.5 + kFrame);
    EXPECT_EQ(childOf(castle(), 120, "Sprite"), nullptr);
    // Collects, in trace order, the effects and music stops within a frame of the panel's opening.
    // The order matters: a stop after the panel's own sound would cut that sound off.
    std::vector<std::string> order;
    for (const TraceEvent* e : s.eventsSince(finale))
        if (std::fabs(e->t() - (last + 8.5)) <= kWithinAFrame &&
            (e->ev() == "effect" || (e->ev() == "music" && e->str("op") == "stop")))
            order.push_back(e->ev() + ":" + e->str("op") + ":" + e->str("file"));
    EXPECT_EQ(order, (std::vector<std::string>{
                         "effect:stopAll:", "music:stop:", std::string("effect:play:") + kPanelSound}));
    const SeenNode* panel = castle()->byClass("MyWinLayer");
    ASSERT_NE(panel, nullptr);
    // One below the back button's menu at 100, which therefore stays above the panel and can still
    // be pressed.
    EXPECT_EQ(panel->z, 99);
    const SeenNode* dim = panel->byClass("LayerColor");
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->z, 0);
    EXPECT_EQ(dim->opacity, 180);
    EXPECT_EQ((std::vector<int>{dim->r, dim->g, dim->b}), (std::vector<int>{0, 0, 0}));
    struct PanelPicture {
        int tag;
        const char* frame;
        engine::Vec2 at;
    };
    // All three share z 600 and differ in tag, frame and place, so one loop checks them.
    for (const PanelPicture& p : {PanelPicture{1001, "winGame/guang.png", {640, 384}},
                                  PanelPicture{1002, "winGame/finish.png", {640, 384}},
                                  PanelPicture{1003, "winGame/lian2.png", {636, 506}}}) {
        const SeenNode* n = childOf(panel, p.tag, "Sprite");
        ASSERT_NE(n, nullptr) << p.tag;
        EXPECT_EQ(n->frame, p.frame);
        EXPECT_EQ(n->z, 600);
        EXPECT_EQ(engine::Vec2(n->x, n->y), p.at);
    }
    const SeenNode* buttons = childOf(panel, 1007, "Menu");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->z, 600);
    EXPECT_EQ(engine::Vec2(buttons->x, buttons->y), engine::Vec2(500, 120));
    ASSERT_NE(buttons->childByTag(1), nullptr);
    EXPECT_EQ(buttons->childByTag(1)->frame, "winGame/jixujixing.png");
    const float glowFrom = childOf(panel, 1001, "Sprite")->rot;
    s.wait(1.5);
    // At 60 degrees a second, 1.5 s gives 90. The panel is looked up again to read the new angle.
    EXPECT_NEAR(childOf(castle()->byClass("MyWinLayer"), 1001, "Sprite")->rot - glowFrom, 90.f, 0.5f)
        << "a turn every 6 s";

    // Pictures take no touches now; the back button above the panel goes home at once.
    const size_t quiet = s.events().size();
    // The third picture may be the right or a wrong one, so both sounds must be absent.
    s.tap(picture(13)->centre());
    EXPECT_TRUE(playsSince(quiet, kWrongSound).empty());
    EXPECT_TRUE(playsSince(quiet, kRightSound).empty());
    const size_t home = s.events().size();
    s.tap({77, 691});
    auto entered = s.eventsSince(home);
    // A scene event with a fade would be a gradual change. Going home at once means the main
    // screen's event carries none.
    bool mainAtOnce = false;
    for (const TraceEvent* e : entered)
        mainAtOnce = mainAtOnce || (e->ev() == "scene" && e->str("layer") == "MainLayer" && !e->has("fade"));
    EXPECT_TRUE(mainAtOnce) << s.traceText();
    EXPECT_EQ(s.runningLayer(), "MainLayer");
}

// Seeds chosen to bring the pombo, the rabbit and the elephant.
INSTANTIATE_TEST_SUITE_P(Seeds, CastleNumbers, ::testing::Values(1, 2, 5));

}  // namespace
