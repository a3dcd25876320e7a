// Runs the real tuffles executable headless and reads what it leaves behind.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"
#include "HeadlessRunner.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Trace.h"

using tuffles::testing::TempDir;

namespace {

// What one headless run left behind; exitCode is -1 when the process did not exit normally, for
// instance when a signal ended it.
struct RunResult {
    int exitCode;
    std::string stderrText;
    std::vector<std::string> traceLines;
};

// Reads a whole file as text. A file that cannot be opened gives an empty string, so a run that
// wrote no trace ends up with no trace lines rather than an error here.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the script in a child process and waits for it, with the script, trace, error text and
// writable folder all under dir. The names are fixed, so a second run in the same dir replaces the
// script and error text and meets the writable folder as the first run left it. The fixed seed and
// --offline keep chance and the network out of the result; extra goes in before the redirection,
// as further options.
RunResult runScript(const TempDir& dir, const std::string& script, const std::string& extra = {}) {
    std::string scriptPath = dir.write("script.txt", script);
    std::string trace = dir.path() + "/trace.jsonl";
    std::string err = dir.path() + "/stderr.txt";
    std::string cmd = std::string(TUFFLES_BIN) + " --headless --script " + scriptPath + " --trace " + trace +
                      " --writable " + dir.path() + "/writable --seed 7 --offline " + extra + " 2>" + err;
    int status = std::system(cmd.c_str());
    // std::system answers a wait status, not an exit code, so it has to be taken apart before a
    // test can compare it with 2.
    RunResult run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(err), {}};
    std::istringstream lines(slurp(trace));
    for (std::string line; std::getline(lines, line);) run.traceLines.push_back(line);
    return run;
}

}  // namespace

// Each command appears at least once, in an order that lets the run reach its end; the exit code
// shows that none was refused. The trace is then read as one JSON object a line.
TEST(Runner, AScriptWithEveryCommandRunsAndLeavesAValidTrace) {
    TempDir dir;
    RunResult run = runScript(dir, R"(wait 0.5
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
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_FALSE(run.traceLines.empty());
    // Starting from 0 also makes a negative time on the first event fail.
    double lastT = 0;
    bool sawTree = false, sawScene = false;
    for (const std::string& line : run.traceLines) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        ASSERT_FALSE(d.HasParseError()) << line;
        ASSERT_TRUE(d.IsObject()) << line;
        // These checks must stop the test: the reads below need the members to be present and of
        // the right type, which rapidjson takes as given.
        ASSERT_TRUE(d.HasMember("t") && d["t"].IsNumber()) << line;
        ASSERT_TRUE(d.HasMember("ev") && d["ev"].IsString()) << line;
        EXPECT_GE(d["t"].GetDouble(), lastT) << "time never runs backwards: " << line;
        lastT = d["t"].GetDouble();
        std::string ev = d["ev"].GetString();
        if (ev == "scene")
            sawScene = true;
        if (ev == "tree") {
            sawTree = true;
            // The loop looks at the root alone; the nodes under "children" are not visited.
            ASSERT_TRUE(d["root"].IsObject());
            for (const char* key :
                 {"class", "tag", "z", "x", "y", "sx", "sy", "rot", "visible", "opacity", "box", "children"})
                EXPECT_TRUE(d["root"].HasMember(key)) << key;
        }
    }
    EXPECT_TRUE(sawScene);
    EXPECT_TRUE(sawTree);
}

// A dump writes one "tree" event, stamped with the virtual time. 1.5 s is 90 frames, and 30 more
// frames are another 0.5 s, so the two dumps stand at 1.5 and 2.0 however long the run really
// took.
TEST(Runner, VirtualTimeIsSixtyFramesASecond) {
    TempDir dir;
    RunResult run = runScript(dir, "wait 1.5\ndump\nframes 30\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<double> dumps;
    for (const std::string& line : run.traceLines) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        if (std::string(d["ev"].GetString()) == "tree")
            dumps.push_back(d["t"].GetDouble());
    }
    ASSERT_EQ(dumps.size(), 2u);
    // The comparison allows only a few units in the last place, so a frame time added up with
    // visible rounding drift would fail.
    EXPECT_DOUBLE_EQ(dumps[0], 1.5);
    EXPECT_DOUBLE_EQ(dumps[1], 2.0);
}

TEST(Runner, AMalformedLineExitsTwoNamingTheLine) {
    TempDir dir;
    RunResult run = runScript(dir, "wait 1\n\ntap 1 2 3\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.stderrText.find(":3:"), std::string::npos) << run.stderrText;
}

// Covers a value that is not a number, options missing their value, an unknown option, an unknown
// --open target and options that do not go together. Only the exit code is looked at, as both
// outputs are thrown away.
TEST(Runner, BadCommandLinesAreRefused) {
    for (const char* args : {"--seed nine", "--clock", "--bogus", "--screenshots shots", "--open nowhere",
                             "--open", "--headless --script x.txt --record r.txt"}) {
        SCOPED_TRACE(args);
        std::string cmd = std::string(TUFFLES_BIN) + " " + args + " >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}

// Uses paths that exist but are of the wrong kind, a regular file as the screenshot folder and a
// folder as the script, beside one that is absent. Each must end in exit code 2 with words that
// tell the user which input was at fault.
TEST(Runner, UnusableFilesAndFoldersAreClearErrors) {
    TempDir dir;
    std::string script = dir.write("script.txt", "wait 0.1\n");
    std::string regular = dir.write("not-a-folder", "x");
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"--script " + script + " --screenshots " + regular, "--screenshots"},
        {"--script " + dir.path(), "cannot read script"},
        {"--script " + dir.path() + "/absent.txt", "cannot read script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string err = dir.path() + "/stderr.txt";
        // The shell empties stderr.txt at each redirection, so a message from the case before
        // cannot satisfy this one.
        std::string cmd = std::string(TUFFLES_BIN) + " --headless " + c.args + " --writable " + dir.path() +
                          "/writable 2>" + err;
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_NE(slurp(err).find(c.says), std::string::npos) << slurp(err);
    }
}

// The bad word is 10 << 20, that is 10485760, characters long. All of standard error must stay
// under 300 characters, so the word can only be quoted in part, while the line number still has to
// be there.
TEST(Runner, AHugeBadWordIsQuotedShort) {
    TempDir dir;
    RunResult run = runScript(dir, "wait 0.1\ntap 1 " + std::string(10u << 20, 'z') + "\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.stderrText.find(":2:"), std::string::npos);
    EXPECT_LT(run.stderrText.size(), 300u);
}

// Drops the log events, whose text may name the writable folder; two runs in different temporary
// folders would differ there though they played alike. The match is on the exact spelling, so it
// relies on the trace being written without spaces after the colons.
std::vector<std::string> withoutLogs(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines)
        if (line.find("\"ev\":\"log\"") == std::string::npos)
            out.push_back(line);
    return out;
}

// Both runs get the same seed from runScript but separate folders, so nothing saved by the first
// can steer the second. Everything but the logs must agree line by line, times included.
TEST(Monkey, PlaysTheSameWayForTheSameSeedAndSummarises) {
    TempDir first, second;
    const std::string script = "wait 2\nmonkey 400\ndump\n";
    RunResult a = runScript(first, script);
    RunResult b = runScript(second, script);
    ASSERT_EQ(a.exitCode, 0) << a.stderrText;
    ASSERT_EQ(b.exitCode, 0) << b.stderrText;
    EXPECT_EQ(withoutLogs(a.traceLines), withoutLogs(b.traceLines));
    // Points into a.traceLines, which is not changed after this. Were there several summaries, the
    // last would be the one examined.
    const std::string* summary = nullptr;
    for (const auto& line : a.traceLines) {
        EXPECT_EQ(line.find("\"ev\":\"stuck\""), std::string::npos) << line;
        if (line.find("\"ev\":\"monkey\"") != std::string::npos)
            summary = &line;
    }
    ASSERT_NE(summary, nullptr);
    rapidjson::Document d;
    d.Parse(summary->c_str());
    EXPECT_EQ(d["events"].GetInt(), 400);
    ASSERT_TRUE(d["scenes"].IsArray());
    std::vector<std::string> scenes;
    for (const auto& s : d["scenes"].GetArray()) scenes.push_back(s.GetString());
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "MainLayer"), scenes.end());
    EXPECT_GT(scenes.size(), 1u) << "a few hundred events leave the main screen";
}

// Runs the host inside the test process instead of through the executable, because the trap scene
// has to be built by hand and put on stage before the monkey starts.
TEST(Monkey, ASceneTheBackKeyCannotLeaveIsReportedStuck) {
    TempDir dir;
    tuffles::Options options;
    options.writable = dir.path() + "/writable";
    options.assets = TUFFLES_ASSET_DIR;
    options.offline = true;
    tuffles::applyOptions(options);
    std::vector<std::string> lines;
    // The sink writes into lines by reference, so it is removed below while lines still exists.
    int sink = engine::Trace::instance().addSink([&](const std::string& line) { lines.push_back(line); });
    auto host = tuffles::makeHost(options);
    // The app is launched and taken past its movie first, so the trap replaces a running scene and
    // is what the monkey meets.
    host->launch();
    host->movieEnd();
    engine::FrameDriver().frames(10);
    // A scene with something to tap and nothing that listens for the back key.
    auto trap = engine::Scene::create();
    auto layer = engine::Layer::create();
    auto box = engine::LayerColor::create(engine::Color4B(200, 0, 0, 255), 200, 200);
    layer->addChild(box);
    trap->addChild(layer);
    engine::Director::getInstance()->replaceScene(trap);
    tuffles::runCommands({tuffles::Command{tuffles::CommandKind::Monkey, 1, {3000}, {}}}, *host, options, {});
    engine::Trace::instance().removeSink(sink);
    std::vector<std::string> stuck;
    for (const auto& line : lines)
        if (line.find("\"ev\":\"stuck\"") != std::string::npos)
            stuck.push_back(line);
    // One report is wanted for the whole stay, not one for each of the many events spent in the
    // trap. It names the class of the layer inside the scene, "Layer", not the scene's own class.
    ASSERT_EQ(stuck.size(), 1u);
    EXPECT_NE(stuck[0].find("\"scene\":\"Layer\""), std::string::npos) << stuck[0];
}
