// The castle quiz played in virtual time: what it builds, how a question is asked, how wrong and
// right answers play out, the finale, the result panel and the ways out.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "CastlePlay.h"
#include "MainLayer.h"
#include "engine/Armature.h"
#include "engine/Audio.h"

using namespace engine;
using namespace castletest;

namespace {

// Height of one storey in points. Floor i stands at 255 * i, and a finished climb lowers the whole
// tower by the same amount, so the expected places and the expected scroll both come from this
// number.
constexpr float kFloor = 255;

// Matches only the end of the movement name, because the part before it differs from character to
// character. The strict size comparison asks for at least one character before the suffix, so a
// movement called just "_yidong" would not count.
bool isPlaying(Armature* climber, const std::string& suffix) {
    const std::string& movement = climber->getAnimation()->getCurrentMovementID();
    return movement.size() > suffix.size() && movement.ends_with(suffix);
}

// What differs from one opening to the next, such as the words in the slots and the character, is
// read back from the layer and checked for consistency. Places, scales and z-orders are compared
// with fixed numbers.
TEST_F(CastlePlay, BuildsTheTowerBoardsStarsLabelPicturesClimberAndBackButton) {
    open();
    ZVCastleLayer* layer = castle();
    ASSERT_EQ(layer->words().size(), 15u);

    // The tower: words + 1 floors 255 apart, ladders alternating right and left, the roof on top.
    Node* tower = this->tower();
    // An ASSERT ends the test at once, which is needed wherever the next line dereferences the
    // pointer. Plain values use EXPECT, so one wrong number does not hide the others.
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->getPosition(), Vec2(0, 0));
    Node* floors = tower->getChildByTag(1);
    Node* ladders = tower->getChildByTag(2);
    ASSERT_TRUE(floors && ladders);
    ASSERT_EQ(floors->getChildrenCount(), 16u);
    ASSERT_EQ(ladders->getChildrenCount(), 16u);
    for (int i = 0; i < 16; ++i) {
        Node* floor = floors->getChildByTag(i + 1);
        Node* ladder = ladders->getChildByTag(i + 1);
        ASSERT_TRUE(floor && ladder) << i;
        EXPECT_EQ(floor->getPosition(), Vec2(640, kFloor * float(i))) << i;
        // The z-order falls by one per floor, from 1 at the bottom to -14 at the top, so a lower
        // floor is drawn over the one above it.
        EXPECT_EQ(floor->getZOrder(), 1 - i);
        // Floor 0 has its ladder at (870, 22), floor 1 at (410, 277) and floor 2 at (870, 532).
        // The climber has to cross between 870 and 410 before each climb because of this
        // alternation.
        EXPECT_EQ(ladder->getPosition(), Vec2(i % 2 == 0 ? 870.f : 410.f, kFloor * float(i) + 22)) << i;
        EXPECT_FLOAT_EQ(ladder->getScale(), 1.6f);
    }
    Node* roof = tower->getChildByTag(3);
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->getPosition(), Vec2(640, kFloor * 16));

    // The boards and the pictures on them.
    Node* boards = layer->getChildByTag(1);
    ASSERT_NE(boards, nullptr);
    EXPECT_EQ(boards->getZOrder(), 5);
    for (int slot = 0; slot < 3; ++slot) {
        Node* board = boards->getChildByTag(slot + 1);
        ASSERT_NE(board, nullptr);
        // The three boards stand at x 430, 650 and 870, all at y 120. The pictures must share
        // these places, as the touch tests aim at them.
        EXPECT_EQ(board->getPosition(), Vec2(430 + 220 * float(slot), 120));
        ASSERT_NE(picture(slot), nullptr);
        EXPECT_EQ(picture(slot)->getPosition(), board->getPosition());
        EXPECT_FLOAT_EQ(picture(slot)->getScale(), 0.5f);
        EXPECT_EQ(picture(slot)->getZOrder(), 10);
        // slotWords() holds indexes into words(), not the words themselves, so the expected file
        // takes two steps: slot to index, then index to word.
        EXPECT_EQ(pictureFile(slot), wordPicture(layer->words()[size_t(layer->slotWords()[size_t(slot)])]));
    }

    // The background under everything, and the back button above everything.
    Node* background = nullptr;
    Node* backMenu = nullptr;
    // The background is picked out by z-order and class, the menu by class alone. If several
    // children matched, the last one would be kept.
    for (const auto& child : layer->getChildren()) {
        if (child->getZOrder() == 1 && child->className() == "Sprite")
            background = child.get();
        if (child->className() == "Menu")
            backMenu = child.get();
    }
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(background->getPosition(), Vec2(0, 0));
    ASSERT_NE(backMenu, nullptr);
    EXPECT_EQ(backMenu->getZOrder(), 100);
    EXPECT_EQ(backMenu->getPosition(), Vec2(0, 0));
    Node* backItem = backMenu->getChildByTag(1);
    ASSERT_NE(backItem, nullptr);
    // The menu sits at (0, 0), so the item's position inside it is also its place on the screen.
    // That is why other tests can tap kBackButton directly.
    EXPECT_EQ(backItem->getPosition(), kBackButton);

    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->getZOrder(), 10);
    EXPECT_EQ(label()->getString(), askedWord());
    EXPECT_EQ(label()->getPosition(), Vec2(640, 399));
    EXPECT_FLOAT_EQ(label()->getScale(), 1.5f);
    EXPECT_EQ(label()->getColor(), (Color3B{101, 50, 0}));
    EXPECT_EQ(label()->getFontName(), "Marker Felt");

    Node* starBoard = layer->getChildByTag(2);
    ASSERT_NE(starBoard, nullptr);
    EXPECT_EQ(starBoard->getPosition(), Vec2(640, 722));
    EXPECT_EQ(starBoard->getZOrder(), 20);
    for (int k = 1; k <= 15; ++k) {
        ASSERT_NE(fullStar(k), nullptr);
        // The stars are 52 points apart: the first is at x 50 and the fifteenth at 50 + 52 * 14 =
        // 778.
        EXPECT_EQ(fullStar(k)->getPosition(), Vec2(50 + 52 * float(k - 1), 28));
    }
    // The fifteen full stars exist from the start, yet none counts as lit. A right answer
    // therefore has to show a star that is already there rather than add one to the board.
    EXPECT_EQ(litStars(), 0);

    Armature* climber = layer->climberNode();
    ASSERT_NE(climber, nullptr);
    EXPECT_EQ(climber->getName(), "daxiang");
    // The start at x 870 is opposite the ladder of floor 1, which stands at 410. The first answer
    // therefore has a walk of 460 points before the climb.
    EXPECT_EQ(climber->getPositionX(), 870);
    EXPECT_EQ(climber->getZOrder(), 11);
    EXPECT_EQ(climber->getAnimation()->getCurrentMovementID(), layer->idleName());

    // Music may have been started by an earlier screen too, so only the latest play event is taken
    // as the castle's.
    const auto music = h.events("music", "op", "play");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back()->str("file"), kMusic);
    EXPECT_TRUE(music.back()->flag("loop"));
    EXPECT_FLOAT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), 0.8f);
    EXPECT_TRUE(h.events("host", "call", "sendMSG_UmengEvent").empty()) << "the castle sends no analytics";
}

TEST_F(CastlePlay, EachCharacterStandsAtItsHeightAndPlaysItsOwnAnimations) {
    const std::map<std::string, float> heights{
        {"pombo_daiji", 274}, {"mao_daiji", 272}, {"tuzi_daiji", 278}, {"daxiang_daiji", 255}};
    std::set<std::string> seen;
    // The character changes between openings, so the castle is reopened until four different idle
    // names have turned up. The limit of 24 openings makes the loop end even if one of them does
    // not appear.
    for (int opening = 0; opening < 24 && seen.size() < 4; ++opening) {
        open();
        const std::string idle = castle()->idleName();
        // An unknown idle name stops the test here with the name in the message; otherwise
        // heights.at() below would throw.
        ASSERT_EQ(heights.count(idle), 1u) << idle;
        EXPECT_EQ(castle()->climberNode()->getPositionY(), heights.at(idle));
        seen.insert(idle);
    }
    EXPECT_EQ(seen.size(), 4u) << "all four characters come up";
}

TEST_F(CastlePlay, TheWordIsSpokenInEnglishOneSecondAfterTheQuestionSound) {
    open();
    const std::string word = askedWord();
    const auto question = playTimes(kQuestionSound);
    ASSERT_EQ(question.size(), 1u);
    // The wait is a little longer than the one-second delay, so the spoken word is in the trace
    // even if it starts a frame late.
    h.advance(1.1);
    const auto spoken = playTimes(wordSound(word));
    ASSERT_EQ(spoken.size(), 1u) << h.traceText();
    // The tolerance is one and a half frames at 60 frames per second, 0.025 s, since a sound can
    // only start on a frame.
    EXPECT_NEAR(spoken.front() - question.front(), 1.0, 1.5 / 60);
}

TEST_F(CastlePlay, AWrongAnswerOnlyBuzzes) {
    open();
    // The question's word is spoken one second in. Waiting 1.2 s puts that sound into the trace
    // before the effects are counted; otherwise it would pass for a second sound caused by the
    // wrong answer.
    h.advance(1.2);
    const std::string word = label()->getString();
    const std::vector<std::string> files{pictureFile(0), pictureFile(1), pictureFile(2)};
    const size_t effectsBefore = h.events("effect").size();
    tapSlot(wrongSlot());
    h.advance(0.5);
    EXPECT_EQ(plays(kWrongSound), 1u);
    EXPECT_EQ(h.events("effect").size(), effectsBefore + 1) << "the buzzer is the only sound";
    EXPECT_FALSE(castle()->answering());
    EXPECT_EQ(label()->getString(), word);
    EXPECT_EQ(label()->getOpacity(), 255);
    EXPECT_EQ((std::vector<std::string>{pictureFile(0), pictureFile(1), pictureFile(2)}), files);
    EXPECT_EQ(litStars(), 0);
    EXPECT_EQ(castle()->floorsClimbed(), 0);
}

TEST_F(CastlePlay, APictureIsTintedWhileHeldAndOnlyAReleaseOnItAnswers) {
    open();
    const int right = castle()->rightSlot();
    const Vec2 c = centreOf(right);
    h.down(c.x, c.y);
    EXPECT_EQ(picture(right)->getColor(), (Color3B{166, 166, 166}));
    // An offset of 300 in both directions takes the finger to y 420, well above the row of
    // pictures at 120, so the release cannot land on a neighbouring picture either.
    h.move(c.x + 300, c.y + 300);
    h.up(c.x + 300, c.y + 300);
    EXPECT_EQ(picture(right)->getColor(), (Color3B{255, 255, 255}));
    EXPECT_FALSE(castle()->answering()) << "released off the picture: no answer";
    EXPECT_EQ(plays(kRightSound) + plays(kWrongSound), 0u);

    // The first touch left the question open, so the same picture can be pressed again and this
    // time brings the answer.
    h.down(c.x, c.y);
    h.cancel(c.x, c.y);
    EXPECT_EQ(picture(right)->getColor(), (Color3B{255, 255, 255}));
    EXPECT_TRUE(castle()->answering()) << "a cancel on the picture answers like a release";
}

TEST_F(CastlePlay, TouchesOutsideThePicturesAndDuringAnAnswerAreRefused) {
    open();
    // Between the boards, on the label, on the climber: nothing is claimed, nothing sounds.
    for (Vec2 p : {Vec2(540, 120), Vec2(640, 399), Vec2(870, 320)}) {
        h.tap(p.x, p.y);
        EXPECT_FALSE(castle()->answering());
    }
    EXPECT_EQ(plays(kRightSound) + plays(kWrongSound), 0u);

    answerRight();
    const double answeredAt = h.now();
    // All three pictures are tapped over and over while the answer plays. Tapping the right one as
    // well matters, because a second accepted answer would add another sound and another floor.
    while (h.now() - answeredAt < 3.7) {
        h.advance(0.4);
        for (int slot = 0; slot < 3; ++slot) {
            tapSlot(slot);
            ASSERT_NE(picture(slot)->getColor(), (Color3B{166, 166, 166}));
        }
    }
    ASSERT_TRUE(waitFor([this] { return !castle()->answering(); }, 1));
    // The margin is wider than elsewhere because the loop above moves time in steps of 0.4 s and
    // may pass the end of the answer before looking.
    EXPECT_NEAR(h.now() - answeredAt, 4.0, 0.2);
    EXPECT_EQ(plays(kRightSound), 1u);
    EXPECT_EQ(plays(kWrongSound), 0u);
    EXPECT_EQ(castle()->floorsClimbed(), 1);
}

TEST_F(CastlePlay, ARightAnswerFliesAStarWalksClimbsAndAsksAgain) {
    open();
    ZVCastleLayer* layer = castle();
    Armature* climber = layer->climberNode();
    const int right = layer->rightSlot();
    // The place is copied before the answer is given, as it is where the star has to set out from.
    const Vec2 from = picture(right)->getPosition();
    answerRight();
    const double t0 = h.now();

    // No floor has been climbed yet, so the first star's tag is 100 + 0. Its z-order of 21 puts it
    // just over the star board at 20.
    Node* star = layer->getChildByTag(100);
    ASSERT_NE(star, nullptr) << "the flying star carries the tag 100 + floors climbed";
    EXPECT_EQ(star->getZOrder(), 21);
    // The star is only required to be near the picture, since it may already have moved a little
    // by the time it is looked at.
    EXPECT_LT(star->getPosition().distance(from), 30);
    EXPECT_TRUE(isPlaying(climber, "_yidong")) << climber->getAnimation()->getCurrentMovementID();

    // The star's removal marks the end of the first half: two seconds of flight and walking,
    // followed by two seconds of climbing. The checks after this wait rely on being made right at
    // that change.
    ASSERT_TRUE(waitFor([&] { return layer->getChildByTag(100) == nullptr; }, 3));
    EXPECT_NEAR(h.now() - t0, 2.0, 0.05);
    EXPECT_EQ(litStars(), 1);
    EXPECT_TRUE(fullStar(1)->isVisible());
    EXPECT_FLOAT_EQ(climber->getPositionX(), 410) << "walked 460 points to the left";
    EXPECT_TRUE(isPlaying(climber, "_palou")) << climber->getAnimation()->getCurrentMovementID();

    ASSERT_TRUE(waitFor([&] { return !layer->answering(); }, 3));
    EXPECT_NEAR(h.now() - t0, 4.0, 0.05);
    EXPECT_EQ(layer->floorsClimbed(), 1);
    // A horizontal scale of -1 mirrors the figure. It faces right for the way back from 410 to
    // 870, and the next climb restores the scale to 1.
    EXPECT_FLOAT_EQ(layer->climberNode()->getScaleX(), -1) << "turned to walk back to the right";
    EXPECT_EQ(climber->getAnimation()->getCurrentMovementID(), layer->idleName());
    EXPECT_EQ(plays(kQuestionSound), 2u);
    Node* tower = this->tower();
    ASSERT_NE(tower, nullptr);
    // The tower has sunk by one storey, which brings floor 2 from y 510 to 255, the height floor 1
    // had before. The climber can thus stay at the same height on the screen however far it has
    // climbed.
    EXPECT_FLOAT_EQ(tower->getPositionY(), -kFloor);

    // The second climb goes right and lights the second slot.
    climbOnce();
    EXPECT_FLOAT_EQ(climber->getPositionX(), 870);
    EXPECT_FLOAT_EQ(climber->getScaleX(), 1);
    EXPECT_EQ(litStars(), 2);
    EXPECT_FLOAT_EQ(tower->getPositionY(), -2 * kFloor);
}

TEST_F(CastlePlay, FifteenClimbsLightEveryStarAndEndInTheFinaleAndTheResultPanel) {
    open();
    for (int climb = 0; climb < 15; ++climb) {
        ASSERT_FALSE(castle()->answering()) << climb;
        climbOnce();
    }
    EXPECT_EQ(castle()->floorsClimbed(), 15);
    EXPECT_EQ(litStars(), 15);
    // One question comes with the opening and one after each of the first fourteen climbs, 15 in
    // all. The fifteenth climb leads into the finale instead.
    EXPECT_EQ(plays(kQuestionSound), 15u) << "the sixteenth question never comes";

    // The walk to the middle, 1.5 s, during which the back action still works (not pressed here).
    EXPECT_FALSE(castle()->gameIsOver());
    // The game does not count as over when the last climb ends, only once the climber has reached
    // the middle. The two-second limit leaves room for the walk of 1.5 s.
    ASSERT_TRUE(waitFor([this] { return castle()->gameIsOver(); }, 2));
    // An odd number of climbs ends at x 410, so the last walk goes 230 points to the right.
    EXPECT_FLOAT_EQ(castle()->climberNode()->getPositionX(), 640);
    ASSERT_EQ(plays(kGameOverSound), 1u);
    const double over = playTimes(kGameOverSound).front();
    Node* glow = castle()->getChildByTag(kGlowTag);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getPosition(), Vec2(640, castle()->climberNode()->getPositionY() + 250));
    EXPECT_EQ(glow->getAnchorPoint(), Vec2(0.444f, 0.53f));
    EXPECT_EQ(glow->getZOrder(), 1) << "the glow turns behind the tower, over the background";
    const float turnedFrom = glow->getRotation();
    h.advance(1.5);
    // A turn in 3 s is 120 degrees a second, so 1.5 s gives 180. The 5 degrees allowed equal about
    // 0.04 s, or two and a half frames. The remainder by 360 keeps whole turns out of the
    // comparison.
    EXPECT_NEAR(std::fmod(glow->getRotation() - turnedFrom, 360.f), 180, 5) << "a turn every 3 s";

    // Back is refused while the glow turns.
    h.tap(kBackButton.x, kBackButton.y);
    h.advance(0.1);
    EXPECT_NE(castle(), nullptr);
    EXPECT_EQ(panel(), nullptr);

    ASSERT_TRUE(waitFor([this] { return panel() != nullptr; }, 2));
    ASSERT_NE(panel(), nullptr);
    // The panel arrives 3 s after the game-over sound, the time the glow needs for one full turn,
    // and the glow is gone by then.
    EXPECT_NEAR(h.now() - over, 3.0, 0.05);
    EXPECT_EQ(castle()->getChildByTag(kGlowTag), nullptr);
    EXPECT_EQ(panel()->getZOrder(), 99);
    EXPECT_EQ(h.events("effect", "op", "stopAll").size(), 1u);
    EXPECT_FALSE(AudioEngine::instance().isBackgroundMusicPlaying());
    EXPECT_EQ(plays(kPanelSound), 1u);

    // Touches on the pictures stay refused under the panel.
    tapSlot(castle()->rightSlot());
    // The count is still the 15 from the climbs, although the tap was on the picture of the right
    // word.
    EXPECT_EQ(plays(kRightSound), 15u);

    // Continue builds a new castle at once, with no loading scene.
    h.tap(kContinueButton.x, kContinueButton.y);
    h.frame();
    ASSERT_NE(castle(), nullptr);
    EXPECT_EQ(castle()->floorsClimbed(), 0);
    EXPECT_EQ(panel(), nullptr);
    // The single loading scene is the one from the first opening. A second would mean that
    // Continue had taken the long way round.
    EXPECT_EQ(h.events("scene", "scene", "LoadingLayer").size(), 1u);
    EXPECT_EQ(plays(kQuestionSound), 16u);
}

TEST_F(CastlePlay, BackGoesStraightToTheMainScreenFromAQuestionTheWalkAndThePanel) {
    // These are the moments in which leaving is allowed. The turning glow is not among them, since
    // back is refused there.
    enum class When { Question, Answering, WalkToTheMiddle, Panel };
    for (When when : {When::Question, When::Answering, When::WalkToTheMiddle, When::Panel}) {
        open();
        if (when == When::Answering) {
            answerRight();
            h.advance(1.0);
        }
        // Both cases need the full fifteen climbs. The check that the game is not over yet shows
        // that the walk to the middle is still going on; the panel case then waits on from there.
        if (when == When::WalkToTheMiddle || when == When::Panel) {
            for (int climb = 0; climb < 15; ++climb) climbOnce();
            ASSERT_FALSE(castle()->gameIsOver());
        }
        if (when == When::Panel) {
            ASSERT_TRUE(waitFor([this] { return panel() != nullptr; }, 5));
        }
        // Opening the castle leaves scene and music events of its own. Clearing them makes the
        // checks below count only what the back button causes.
        h.clearTrace();
        h.tap(kBackButton.x, kBackButton.y);
        h.frame();
        EXPECT_NE(h.findByClass("MainLayer"), nullptr) << static_cast<int>(when);
        EXPECT_EQ(castle(), nullptr);
        const auto scenes = h.events("scene");
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_FALSE(scenes.front()->has("fade")) << "no cross-fade";
        EXPECT_FALSE(h.events("music", "op", "stop").empty()) << "the castle's music stops as it goes";
    }
}

TEST_F(CastlePlay, TheDeviceBackKeyIsNotTurnedOn) {
    open();
    // The 0.2 s that follow give a scene change time to show, so a castle that is still there
    // means the key was ignored.
    h.back();
    h.advance(0.2);
    EXPECT_NE(castle(), nullptr);
}

TEST_F(CastlePlay, APictureSlotKeepsItsSizeAndPlaceWhenItsPictureChanges) {
    // Word pictures of several sizes: each later question's picture is given to the slot's sprite
    // made for the first one, whose size stays whatever picture it is given.
    const std::vector<std::string> sizedPictures{"winGame/finish.png", "castle/bg/board.png",
                                                 "winGame/lian2.png"};
    // The three pictures are dealt out in turn, so words 0, 3 and 6 get the first, words 1, 4 and
    // 7 the second, and so on. Neighbouring words therefore differ in picture.
    for (size_t i = 0; i < packWords().size(); ++i) {
        // Binary mode copies the image bytes unchanged on platforms that would otherwise translate
        // line ends.
        std::ifstream in(std::string(TUFFLES_ASSET_DIR) + "/" + sizedPictures[i % sizedPictures.size()],
                         std::ios::binary);
        own.write(wordPicture(packWords()[i]), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // The test's own folder comes first, so its word pictures are found before the shipped ones,
    // and the rest still comes from the asset folder. This has to be set before the castle opens
    // and loads its pictures.
    engine::FileUtils::instance().setSearchPaths({own.path(), TUFFLES_ASSET_DIR});
    open();
    std::array<Size, 3> firstSize;
    std::array<Vec2, 3> firstPlace;
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_NE(picture(slot), nullptr);
        // Size and place are recorded for the first question, before any climb, because that is
        // the state later pictures must not change.
        firstSize[size_t(slot)] = picture(slot)->getContentSize();
        firstPlace[size_t(slot)] = picture(slot)->getPosition();
    }
    std::set<std::string> shown;
    for (int climb = 0; climb < 6; ++climb) {
        // A fatal failure inside a helper only leaves the helper. This wrapper ends the test as
        // well, so a failed climb is not followed by checks on a half-finished state.
        ASSERT_NO_FATAL_FAILURE(climbOnce()) << climb;
        for (int slot = 0; slot < 3; ++slot) {
            const std::string word = castle()->words()[size_t(castle()->slotWords()[size_t(slot)])];
            EXPECT_EQ(pictureFile(slot), wordPicture(word)) << climb;
            // The slot number is part of the key. Six questions with unchanged pictures would give
            // exactly three keys, so more than three prove that at least one slot switched.
            shown.insert(pictureFile(slot) + "@" + std::to_string(slot));
            EXPECT_EQ(picture(slot)->getContentSize(), firstSize[size_t(slot)]) << climb << " slot " << slot;
            EXPECT_EQ(picture(slot)->getPosition(), firstPlace[size_t(slot)]) << climb << " slot " << slot;
        }
    }
    EXPECT_GT(shown.size(), 3u) << "the slots were given other pictures";
}

TEST_F(CastlePlay, AShortWordListIsAskedAmongTheWordsThereAre) {
    useOwnAssets(
        "castle/content/content.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
        "<string>apple</string><integer>3</integer><string>ball</string><string>../../secret</string>"
        "<string>cat</string><string>dog</string><string>egg</string></array></plist>\n");
    open();
    // Entries that are not plain words (a number, a path) are skipped.
    ASSERT_EQ(castle()->words(), (std::vector<std::string>{"apple", "ball", "cat", "dog", "egg"}));
    std::set<std::string> asked;
    for (int climb = 0; climb < 6; ++climb) {
        // The asked word is noted before the climb, because the climb brings up the next question.
        asked.insert(askedWord());
        // Five words allow indexes 0 to 4. A draw made as if the list were longer would show up
        // here as a 5 or more.
        for (int slot = 0; slot < 3; ++slot) EXPECT_LT(castle()->slotWords()[size_t(slot)], 5);
        climbOnce();
        EXPECT_EQ(castle()->floorsClimbed(), climb + 1);
    }
    for (const std::string& word : asked) EXPECT_EQ(plays(wordSound(word)) > 0, true) << word;
}

TEST_F(CastlePlay, EntriesThatAreNoPlainWordAreSkippedAndFifteenWordsAreTaken) {
    // Words name files, so an entry that would name another folder, or none, is no word.
    const std::vector<std::string> notWords{
        stringEntry(""),
        stringEntry(".."),
        stringEntry("up..there"),
        stringEntry("pic/apple"),
        stringEntry("pic\\apple"),
        stringEntry("tab\there"),
        stringEntry("new&#10;line"),
        stringEntry("rub\x7fout"),
        "<integer>3</integer>",
        "<dict><key>word</key><string>apple</string></dict>",
    };
    std::vector<std::string> entries;
    // A bad entry follows each of the first ten words, so reading has to go on after a skipped
    // entry and keep the order of the good ones.
    for (size_t i = 0; i < packWords().size(); ++i) {
        entries.push_back(stringEntry(packWords()[i]));
        if (i < notWords.size())
            entries.push_back(notWords[i]);
    }
    // This entry is a proper word and is left out only because fifteen are already taken. It must
    // not be logged as skipped, which is why the expected count below is just the number of bad
    // entries.
    entries.push_back(stringEntry("sixteenth"));
    useOwnAssets("castle/content/content.plist", wordListOf(entries));
    open();
    EXPECT_EQ(castle()->words(), packWords()) << "the fifteen words in file order, the rest left out";
    size_t skipped = 0;
    for (const auto* e : h.events("log"))
        if (e->str("text").find("is not a word; skipped") != std::string::npos)
            ++skipped;
    EXPECT_EQ(skipped, notWords.size()) << h.traceText();
}

TEST_F(CastlePlay, AShorterListBuildsAShorterTowerAndStillEndsAfterFifteenClimbs) {
    for (size_t count : {14u, 9u, 5u, 1u}) {
        SCOPED_TRACE(std::to_string(count) + " words");
        const std::vector<std::string> words(packWords().begin(), packWords().begin() + long(count));
        std::vector<std::string> entries;
        for (const std::string& word : words) entries.push_back(stringEntry(word));
        useOwnAssets("castle/content/content.plist", wordListOf(entries));
        // The trace would otherwise still hold the sounds of the previous word count, and the
        // totals of 15 below would be wrong from the second round on.
        h.clearTrace();
        open();
        ASSERT_EQ(castle()->words(), words);
        // The tower has one floor more than there are words: five words give 6 floors and a roof
        // at 255 * 6 = 1530.
        const int floors = int(count) + 1;
        EXPECT_EQ(tower()->getChildByTag(1)->getChildrenCount(), size_t(floors));
        EXPECT_EQ(tower()->getChildByTag(2)->getChildrenCount(), size_t(floors));
        EXPECT_EQ(tower()->getChildByTag(3)->getPosition(), Vec2(640, kFloor * float(floors)));

        // At most the first nine words are asked: 14 words give 9, while 5 words give 5. Fifteen
        // climbs then have to repeat words.
        const int asked = std::min(int(count), 9);
        for (int climb = 0; climb < 15; ++climb) {
            ASSERT_LT(castle()->currentQuestion(), asked) << climb;
            // An empty slot holds -1 and passes this check. With a single word, two of the three
            // slots are empty.
            for (int word : castle()->slotWords()) EXPECT_LT(word, asked) << climb;
            ASSERT_NO_FATAL_FAILURE(climbOnce()) << climb;
        }
        EXPECT_EQ(litStars(), 15);
        EXPECT_EQ(plays(kQuestionSound), 15u);
        // The walk of 1.5 s and the glow's 3 s add up to 4.5 s, so the limit of 5 s is enough.
        ASSERT_TRUE(waitFor([this] { return panel() != nullptr; }, 5));
        EXPECT_TRUE(h.events("missing").empty()) << h.traceText();
    }
}

TEST_F(CastlePlay, AMissingOrEmptyWordListIsLoggedAndLeavesTheWayBack) {
    for (const char* list : {"", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"}) {
        useOwnAssets("castle/content/content.plist", list);
        // Clearing here makes sure that the log line looked for below was written during this
        // round.
        h.clearTrace();
        open();
        EXPECT_TRUE(castle()->words().empty());
        EXPECT_EQ(label(), nullptr);
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(picture(slot), nullptr);
        bool logged = false;
        for (const auto* e : h.events("log"))
            logged = logged || e->str("text").find("castle/content/content.plist") != std::string::npos;
        EXPECT_TRUE(logged) << h.traceText();
        // A second passes and the row of boards is tapped, so that a delayed step or a touch
        // handler relying on a word would show itself before the way back is tried.
        h.advance(1);
        h.tap(640, 120);
        h.tap(kBackButton.x, kBackButton.y);
        h.frame();
        EXPECT_NE(h.findByClass("MainLayer"), nullptr);
        // The broken list is this test's own; its report is expected.
        h.clearTrace();
    }
}

}  // namespace
