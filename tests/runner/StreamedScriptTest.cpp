// The runner fed its script line by line on standard input, as step-by-step play-throughs use it.
#include <gtest/gtest.h>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

// The picture of the largest animal on the carousel: the one in front.
std::string frontAnimal(const SeenNode& tree) {
    // Only nodes tagged 200 to 207 compete, and the greatest sx wins; on a tie the node met first
    // stays. With no such node the answer is an empty string.
    const SeenNode* front = nullptr;
    for (const SeenNode* n : tree.showingPrefix("main/"))
        if (n->tag >= 200 && n->tag < 208 && (!front || n->sx > front->sx))
            front = n;
    return front ? front->frame : std::string();
}

}  // namespace

TEST(StreamedScript, EachLineRunsBeforeTheNextArrivesAndTheFingerStaysDownBetweenLines) {
    RunnerSession s;
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    EXPECT_EQ(s.events("native", "entry", "nativePlayMovieEnd").size(), 1u);
    double before = s.now();
    // No wait follows the send, so the time read next is already the one this line reached.
    s.send("wait 1");
    EXPECT_NEAR(s.now() - before, 1.0, 1e-3) << "the dump after a line shows the time it reached";

    // One swipe sent as three lines turns the carousel once.
    std::string front = frontAnimal(s.tree());
    // An empty name here would let the later inequality pass without any turn.
    ASSERT_FALSE(front.empty());
    // The finger stays at x 700 and travels from y 300 to 500; it is still down when the second
    // and third lines are sent.
    s.send("down 700 300");
    s.send("move 700 500");
    s.send("up 700 500");
    s.wait(0.6);
    EXPECT_NE(frontAnimal(s.tree()), front);
    EXPECT_EQ(s.finish(), 0);
}

TEST(StreamedScript, AMalformedLineStopsTheRunnerWithExitTwo) {
    RunnerSession s;
    s.send("wait 0.1");
    s.send("jump 1 2");
    EXPECT_EQ(s.finish(), 2);
}

TEST(StreamedScript, WaitsOnARunnerThatEndedOrNeverStartedFailAtOnce) {
    // Each pair is a command-line option, empty for none, and the one line to send.
    const std::vector<std::vector<std::string>> startsAndLines = {
        {"", "jump 1 2"},                // ends on a malformed line
        {"--no-such-option", "wait 1"},  // refuses its command line
    };
    for (const auto& startAndLine : startsAndLines) {
        std::vector<std::string> args;
        if (!startAndLine[0].empty())
            args.push_back(startAndLine[0]);
        RunnerSession s(args);
        s.send(startAndLine[1]);
        EXPECT_FALSE(s.running()) << startAndLine[0] << startAndLine[1];
        // The condition never holds, so this wait can end only at its limit or because the runner
        // is gone.
        EXPECT_FALSE(s.waitUntil([](const SeenNode&) { return false; }, 1000));
        EXPECT_TRUE(s.watchUntil(1000).empty());
        EXPECT_EQ(s.finish(), 2);
    }
}

TEST(StreamedScript, DumpsShowAnchorsFlipsAndTintsAndStopsNameTheirSound) {
    RunnerSession s;
    MainScreenRoute route(s);
    ASSERT_TRUE(route.arrive()) << s.traceText();
    const SeenNode* lion = s.tree().showing("main/2.png");
    ASSERT_NE(lion, nullptr);
    EXPECT_NEAR(lion->anchor.x, 0.5f, 1e-6);
    EXPECT_NEAR(lion->anchor.y, 0.22f, 1e-6) << "the carousel's animals stand on their feet";
    s.tap(lion->centre());
    const SeenNode* loading = s.tree().showing("iPad/LoadingLayer/loading.png");
    ASSERT_NE(loading, nullptr) << s.traceText();
    EXPECT_TRUE(loading->flipX);
    EXPECT_FALSE(loading->flipY);

    // The win screen's pressed pictures are tinted grey; the last recorded sound is stopped by name.
    ASSERT_TRUE(route.waitForLayer("TuffleLionlayer")) << s.traceText();
    // The list of sweets is taken afresh before each drag, and the loop ends early once none
    // shows. The bound of eight keeps a drag that achieves nothing from looping for ever.
    for (int i = 0; i < 8; ++i) {
        auto sweets = s.tree().showingPrefix("s33dount");
        if (sweets.empty())
            break;
        s.drag(sweets.front()->centre(), {970, 380}, 0.3);
        s.wait(0.9);
    }
    ASSERT_TRUE(
        s.waitUntil([](const SeenNode& t) { return t.showing("iPad/PublicLayer/image/niou_0004.png"); }, 8));
    // The wait yields only success or failure, so the node is looked up again in the tree.
    const SeenNode* pressed = s.tree().showing("iPad/PublicLayer/image/niou_0004.png");
    // Equal channels make a neutral grey, 166 / 255 or about 65% of full brightness.
    EXPECT_EQ(pressed->r, 166);
    EXPECT_EQ(pressed->g, 166);
    EXPECT_EQ(pressed->b, 166);
    auto stops = s.events("effect", "op", "stop");
    ASSERT_FALSE(stops.empty()) << s.traceText();
    EXPECT_EQ(stops.back()->str("file"), "iPad/Tuffle/lion/mp3/s33eatsweet1.wav");
}
