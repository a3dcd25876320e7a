// The runner fed its script line by line on standard input, as step-by-step play-throughs use it.
#include <gtest/gtest.h>

#include "RunnerSession.h"

using namespace tuffles::testing;

namespace {

// The picture of the largest animal on the carousel: the one in front.
std::string frontAnimal(const SeenNode& tree) {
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
    s.send("wait 1");
    EXPECT_NEAR(s.now() - before, 1.0, 1e-3) << "the dump after a line shows the time it reached";

    // One swipe sent as three lines turns the carousel once.
    std::string front = frontAnimal(s.tree());
    ASSERT_FALSE(front.empty());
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
