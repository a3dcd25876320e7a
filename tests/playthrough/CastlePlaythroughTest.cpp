// The castle played through the real runner as a child plays it: opened from the square above the
// swaying picture, each spoken word answered by tapping the picture that shows it, one wrong tap
// along the way, climbed to the result panel, played again, and left by the back button from a
// question, from the walk to the middle and from the panel. Each seed brings its own character.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

constexpr const char* kCastleLayer = "ZVCastleLayer";
constexpr const char* kWordSoundPrefix = "castle/content/audio/en_";
constexpr const char* kWordSoundSuffix = ".mp3";
constexpr const char* kPicturePrefix = "castle/content/pic/";
constexpr const char* kQuestionSound = "castle/audio/s207_question.mp3";
constexpr const char* kWrongSound = "castle/audio/s207_wrong.mp3";
constexpr const char* kStarBoard = "castle/bg/star_board.png";
constexpr const char* kFullStar = "castle/bg/star2.png";
constexpr const char* kContinuePicture = "winGame/jixujixing.png";
constexpr const char* kBackPicture = "iPad/PublicLayer/image/uiback.png";
constexpr int kStars = 15;
constexpr double kMostSecondsPerQuestion = 6;

// The word the castle said last since the mark: its sound file names it.
std::string spokenWordSince(const RunnerSession& s, size_t mark) {
    std::string word;
    for (const TraceEvent* e : s.eventsSince(mark)) {
        if (e->ev() != "effect" || e->str("op") != "play")
            continue;
        const std::string file = e->str("file");
        if (file.starts_with(kWordSoundPrefix) && file.ends_with(kWordSoundSuffix))
            word = file.substr(
                std::string(kWordSoundPrefix).size(),
                file.size() - std::string(kWordSoundPrefix).size() - std::string(kWordSoundSuffix).size());
    }
    return word;
}

// Waits until a word is heard after the mark; answers it (empty when none came).
std::string hearWord(RunnerSession& s, size_t mark) {
    s.waitUntil([&](const SeenNode&) { return !spokenWordSince(s, mark).empty(); }, kMostSecondsPerQuestion);
    return spokenWordSince(s, mark);
}

const SeenNode* pictureOf(const SeenNode& tree, const std::string& word) {
    const std::string file = kPicturePrefix + word + ".png";
    return tree.first([&](const SeenNode& n) { return n.shown && n.frame == file; });
}

// A picture on the boards that does not show the word.
const SeenNode* otherPicture(const SeenNode& tree, const std::string& word) {
    const std::string file = kPicturePrefix + word + ".png";
    return tree.first(
        [&](const SeenNode& n) { return n.shown && n.frame.starts_with(kPicturePrefix) && n.frame != file; });
}

std::vector<std::string> picturesShown(const SeenNode& tree) {
    std::vector<std::string> files;
    for (const SeenNode* n : tree.showingPrefix(kPicturePrefix))
        if (n->shown)
            files.push_back(n->frame);
    return files;
}

// Full stars shown on the star board (the flying star is not on it yet).
size_t litStars(const SeenNode& tree) {
    const SeenNode* board = tree.showing(kStarBoard);
    if (!board)
        return 0;
    size_t lit = 0;
    for (const SeenNode* n : board->showingPrefix(kFullStar))
        if (n->shown && n->cls == "Sprite")
            ++lit;
    return lit;
}

const SeenNode* shownPicture(const SeenNode& tree, const std::string& file) {
    return tree.first([&](const SeenNode& n) { return n.shown && n.frame == file; });
}

class CastlePlaythrough : public ::testing::TestWithParam<int> {
  protected:
    CastlePlaythrough() : s({"--seed", std::to_string(GetParam())}), route(s) {}

    void openCastle() {
        ASSERT_TRUE(route.arrive()) << s.traceText();
        ASSERT_TRUE(route.openCastle(kCastleLayer)) << s.traceText();
        questionMark = s.events().size();
    }

    // Taps the wrong picture once: only the buzzer sounds and the question stays as it was.
    void answerWrongOnce(const std::string& word) {
        const SeenNode* wrong = otherPicture(s.tree(), word);
        ASSERT_NE(wrong, nullptr);
        const auto before = picturesShown(s.tree());
        const size_t buzzes = s.effectPlays(kWrongSound);
        const size_t mark = s.events().size();
        s.tap(wrong->centre());
        s.wait(0.5);
        EXPECT_EQ(s.effectPlays(kWrongSound), buzzes + 1);
        for (const TraceEvent* e : s.eventsSince(mark)) {
            if (e->ev() == "effect") {
                EXPECT_EQ(e->str("file"), kWrongSound) << "the buzzer is the only sound";
            }
        }
        EXPECT_EQ(picturesShown(s.tree()), before);
        EXPECT_EQ(litStars(s.tree()), 0u);
        EXPECT_NE(s.tree().first([&](const SeenNode& n) { return n.shown && n.frame == word; }), nullptr)
            << "the word is still written";
    }

    // Answers every question as it is asked until the result panel shows, or until `stopAfter`
    // right answers; the first question also gets one wrong tap when asked.
    void climb(bool oneWrongFirst, int stopAfter = kStars) {
        for (int answered = 0; answered < stopAfter; ++answered) {
            const std::string word = hearWord(s, questionMark);
            ASSERT_FALSE(word.empty()) << "question " << answered << "\n" << s.traceText();
            if (oneWrongFirst && answered == 0)
                answerWrongOnce(word);
            const SeenNode* right = pictureOf(s.tree(), word);
            ASSERT_NE(right, nullptr) << word;
            questionMark = s.events().size();
            s.tap(right->centre());
            ASSERT_TRUE(
                s.waitUntil([&](const SeenNode& t) { return litStars(t) == size_t(answered + 1); }, 3))
                << "star " << answered + 1;
            words.insert(word);
        }
    }

    void tapBackAndGoHome() {
        const SeenNode* back = shownPicture(s.tree(), kBackPicture);
        ASSERT_NE(back, nullptr);
        s.tap(back->centre());
        ASSERT_TRUE(route.waitForLayer("MainLayer", 1)) << s.traceText();
    }

    void TearDown() override {
        EXPECT_EQ(s.finish(), 0);
        EXPECT_TRUE(s.events("missing").empty()) << s.traceText();
    }

    RunnerSession s;
    MainScreenRoute route;
    size_t questionMark = 0;
    std::set<std::string> words;
};

TEST_P(CastlePlaythrough, ClimbedToThePanelPlayedAgainAndLeftFromAQuestion) {
    ASSERT_NO_FATAL_FAILURE(openCastle());
    ASSERT_NO_FATAL_FAILURE(climb(true));
    ASSERT_TRUE(
        s.waitUntil([](const SeenNode& t) { return shownPicture(t, kContinuePicture) != nullptr; }, 8))
        << s.traceText();
    EXPECT_EQ(s.effectPlays(kQuestionSound), size_t(kStars)) << "no sixteenth question";
    EXPECT_GE(words.size(), 3u);

    const size_t scenes = s.events("scene").size();
    s.tap(shownPicture(s.tree(), kContinuePicture)->centre());
    ASSERT_TRUE(route.waitForLayer(kCastleLayer, 1));
    ASSERT_EQ(s.events("scene").size(), scenes + 1) << "a new castle at once, with no loading scene";
    EXPECT_EQ(litStars(s.tree()), 0u);
    EXPECT_EQ(shownPicture(s.tree(), kContinuePicture), nullptr);

    ASSERT_FALSE(hearWord(s, s.events().size() - 1).empty()) << "the new castle asks its first question";
    // Each castle writes its word in the label's font; its absence is told once in the run.
    size_t fontLines = 0;
    for (const TraceEvent* e : s.events("log"))
        if (e->str("text").find("font \"Marker Felt\"") != std::string::npos)
            ++fontLines;
    EXPECT_EQ(fontLines, 1u);
    tapBackAndGoHome();
}

TEST_P(CastlePlaythrough, LeftDuringTheWalkToTheMiddle) {
    ASSERT_NO_FATAL_FAILURE(openCastle());
    ASSERT_NO_FATAL_FAILURE(climb(false));
    // After the last climb the character walks from its ladder to the middle of the screen.
    auto walking = [](const SeenNode& t) {
        const SeenNode* climber = t.byClass("Armature");
        return climber && climber->x > 420 && climber->x < 860 && climber->x != 640;
    };
    ASSERT_TRUE(s.waitUntil(walking, 4, 1.0 / 30)) << s.traceText();
    tapBackAndGoHome();
}

TEST_P(CastlePlaythrough, LeftFromTheResultPanel) {
    ASSERT_NO_FATAL_FAILURE(openCastle());
    ASSERT_NO_FATAL_FAILURE(climb(false));
    ASSERT_TRUE(
        s.waitUntil([](const SeenNode& t) { return shownPicture(t, kContinuePicture) != nullptr; }, 8));
    tapBackAndGoHome();
}

// Seeds that bring the four characters between them (the check below holds the list to that).
constexpr std::array<int, 4> kSeeds{1, 2, 5, 6};
INSTANTIATE_TEST_SUITE_P(Seeds, CastlePlaythrough, ::testing::ValuesIn(kSeeds));

// The character the castle picked: the idle animation its armature plays first.
std::string characterOf(const RunnerSession& s) {
    for (const TraceEvent* e : s.events("armature", "armature", "daxiang"))
        if (e->str("op") == "play")
            return e->str("animation");
    return {};
}

TEST(CastleCharacters, TheSeedsBringAllFourCharacters) {
    std::set<std::string> characters;
    for (int seed : kSeeds) {
        RunnerSession s({"--seed", std::to_string(seed)});
        MainScreenRoute route(s);
        ASSERT_TRUE(route.arrive());
        ASSERT_TRUE(route.openCastle(kCastleLayer));
        characters.insert(characterOf(s));
        EXPECT_EQ(s.finish(), 0);
    }
    EXPECT_EQ(characters, (std::set<std::string>{"pombo_daiji", "mao_daiji", "tuzi_daiji", "daxiang_daiji"}));
}

}  // namespace
