// Runs the real tuffles executable headless and reads what it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Harness.h"
#include "HeadlessRunner.h"
#include "RunOnce.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Trace.h"

using tuffles::testing::RunOutcome;
using tuffles::testing::TempDir;
using tuffles::testing::TraceEvent;
using tuffles::testing::TraceLog;

namespace {

// Most tests here pass a short script to the real executable with a fixed seed and no network,
// then compare its exit code, error text and trace with what the script asked for. runScript puts
// the shared arguments before a test's own and leaves the run to runOnce; command lines and files
// that must be refused go through runTuffles instead. Refused input ends with exit code 2. The
// last test starts no process: it builds the host itself, so that it can put a scene of its own in
// place before the monkey plays.
RunOutcome runScript(const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--seed", "7", "--offline"};
    args.insert(args.end(), extra.begin(), extra.end());
    return tuffles::testing::runOnce(args, script);
}

}  // namespace

TEST(Runner, AScriptWithEveryCommandRunsAndLeavesAValidTrace) {
    RunOutcome run = runScript(R"(wait 0.5
movie-end
frames 2
down 100 100
move 120 110
up 130 120
down 50 50
cancel 50 50
tap 640 384
drag 100 100 400 100 0.2
back
network off
network on
dump
screenshot first
background
wait 0.1
foreground
surface-lost
movie-end
quit-cancel
quit-confirm
)");
    // The checks below read the trace, so there is no point in going on after a failed run.
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_FALSE(run.trace.empty());
    double lastT = 0;
    bool sawTree = false, sawScene = false;
    for (const TraceEvent& e : run.trace.all()) {
        ASSERT_TRUE(e.has("t") && e.json["t"].IsNumber()) << e.line;
        ASSERT_TRUE(e.has("ev") && e.json["ev"].IsString()) << e.line;
        // Equal times are allowed, since several events can fall in one frame.
        EXPECT_GE(e.t(), lastT) << "time never runs backwards: " << e.line;
        lastT = e.t();
        if (e.ev() == "scene")
            sawScene = true;
        if (e.ev() == "tree") {
            sawTree = true;
            ASSERT_TRUE(e.json["root"].IsObject());
            // Only the root is checked for these keys, not the nodes under "children".
            for (const char* key :
                 {"class", "tag", "z", "x", "y", "sx", "sy", "rot", "visible", "opacity", "box", "children"})
                EXPECT_TRUE(e.json["root"].HasMember(key)) << key;
        }
    }
    // The loop checks only events that are there; these flags make their absence a failure.
    EXPECT_TRUE(sawScene);
    EXPECT_TRUE(sawTree);
}

TEST(Runner, VirtualTimeIsSixtyFramesASecond) {
    RunOutcome run = runScript("wait 1.5\ndump\nframes 30\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<double> dumps;
    for (const TraceEvent* e : run.trace.events("tree")) dumps.push_back(e->t());
    ASSERT_EQ(dumps.size(), 2u);
    // The wait of 1.5 s is 90 frames, and 30 more at 60 a second add 0.5 s, which gives 2.0 for
    // the second dump.
    EXPECT_DOUBLE_EQ(dumps[0], 1.5);
    EXPECT_DOUBLE_EQ(dumps[1], 2.0);
}

TEST(Runner, AMalformedLineExitsTwoNamingTheLine) {
    RunOutcome run = runScript("wait 1\n\ntap 1 2 3\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.stderrText.find(":3:"), std::string::npos) << run.stderrText;
}

TEST(Runner, BadCommandLinesAreRefused) {
    // Values that are missing or not understood, an unknown option, and options in the wrong
    // company: --screenshots without --headless, and --record together with it.
    const std::vector<std::vector<std::string>> refused = {{"--seed", "nine"},
                                                           {"--clock"},
                                                           {"--bogus"},
                                                           {"--screenshots", "shots"},
                                                           {"--open", "nowhere"},
                                                           {"--open"},
                                                           {"--headless", "--script", "x.txt", "--record", "r.txt"}};
    for (const auto& args : refused) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(tuffles::testing::runTuffles(args), 2);
    }
}

TEST(Runner, UnusableFilesAndFoldersAreClearErrors) {
    TempDir dir;
    std::string script = dir.write("script.txt", "wait 0.1\n");
    std::string regular = dir.write("not-a-folder", "x");
    // A file where a folder is needed, a folder where a file is needed, and a path that does not
    // exist. As each ends with code 2, the message is what tells them apart.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--script", script, "--screenshots", regular}, "--screenshots"},
        {{"--script", dir.path()}, "cannot read script"},
        {{"--script", dir.path() + "/absent.txt"}, "cannot read script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--writable", dir.path() + "/writable"});
        std::string err;
        EXPECT_EQ(tuffles::testing::runTuffles(args, &err), 2);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

TEST(Runner, AHugeBadWordIsQuotedShort) {
    // 10u << 20 is 10485760 letters; the whole error text, line number included, must still stay
    // under 300 bytes.
    RunOutcome run = runScript("wait 0.1\ntap 1 " + std::string(10u << 20, 'z') + "\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.stderrText.find(":2:"), std::string::npos);
    EXPECT_LT(run.stderrText.size(), 300u);
}

// Keeps the full text of every other event, so times and order are compared too. Log lines can
// name a run's folders and so may differ between runs that played alike.
std::vector<std::string> withoutLogs(const TraceLog& trace) {
    std::vector<std::string> out;
    for (const TraceEvent& e : trace.all())
        if (e.ev() != "log")
            out.push_back(e.line);
    return out;
}

TEST(Monkey, PlaysTheSameWayForTheSameSeedAndSummarises) {
    // Both runs get seed 7 from runScript, so their events must agree one for one.
    const std::string script = "wait 2\nmonkey 400\ndump\n";
    RunOutcome a = runScript(script);
    RunOutcome b = runScript(script);
    ASSERT_EQ(a.exitCode, 0) << a.stderrText;
    ASSERT_EQ(b.exitCode, 0) << b.stderrText;
    EXPECT_EQ(withoutLogs(a.trace), withoutLogs(b.trace));
    EXPECT_TRUE(a.trace.events("stuck").empty()) << a.trace.text();
    auto summaries = a.trace.events("monkey");
    ASSERT_FALSE(summaries.empty());
    // The last summary is the one read; its "events" must equal the 400 asked for in the script.
    const rapidjson::Value& d = summaries.back()->json;
    EXPECT_EQ(d["events"].GetInt(), 400);
    ASSERT_TRUE(d["scenes"].IsArray());
    std::vector<std::string> scenes;
    for (const auto& s : d["scenes"].GetArray()) scenes.push_back(s.GetString());
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "MainLayer"), scenes.end());
    EXPECT_GT(scenes.size(), 1u) << "a few hundred events leave the main screen";
}

TEST(Monkey, ASceneTheBackKeyCannotLeaveIsReportedStuck) {
    TempDir dir;
    tuffles::Options options;
    options.writable = dir.path() + "/writable";
    options.assets = TUFFLES_ASSET_DIR;
    options.offline = true;
    tuffles::applyOptions(options);
    TraceLog trace;
    // The sink holds a reference to the local trace, so it must be removed before this function
    // returns.
    int sink = engine::Trace::instance().addSink([&](const std::string& line) { trace.add(line); });
    auto host = tuffles::makeHost(options);
    host->launch();
    // The game is taken past its intro and given ten frames before its scene is replaced by the
    // trap.
    host->movieEnd();
    engine::FrameDriver().frames(10);
    // A scene with something to tap and nothing that listens for the back key.
    auto trap = engine::Scene::create();
    auto layer = engine::Layer::create();
    auto box = engine::LayerColor::create(engine::Color4B(200, 0, 0, 255), 200, 200);
    layer->addChild(box);
    trap->addChild(layer);
    engine::Director::getInstance()->replaceScene(trap);
    // Plays 3000 monkey events in this process, on whatever scene the Director is running.
    tuffles::runCommands({tuffles::Command{tuffles::CommandKind::Monkey, 1, {3000}, {}}}, *host, options, {});
    engine::Trace::instance().removeSink(sink);
    auto stuck = trace.events("stuck");
    // One report for the whole run, however many of the events found the scene still there.
    ASSERT_EQ(stuck.size(), 1u) << trace.text();
    // The scene is reported by the class of the layer in it, here a plain Layer, just as the main
    // screen appears as MainLayer.
    EXPECT_EQ(stuck[0]->str("scene"), "Layer") << stuck[0]->line;
}
