// Runs the real tuffles executable headless and reads what it leaves behind.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"

using tuffles::testing::TempDir;

namespace {

struct RunResult {
    int exitCode;
    std::string stderrText;
    std::vector<std::string> traceLines;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult runScript(const TempDir& dir, const std::string& script, const std::string& extra = {}) {
    std::string scriptPath = dir.write("script.txt", script);
    std::string trace = dir.path() + "/trace.jsonl";
    std::string err = dir.path() + "/stderr.txt";
    std::string cmd = std::string(TUFFLES_BIN) + " --headless --script " + scriptPath + " --trace " + trace +
                      " --writable " + dir.path() + "/writable --seed 7 --offline " + extra + " 2>" + err;
    int status = std::system(cmd.c_str());
    RunResult run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(err), {}};
    std::istringstream lines(slurp(trace));
    for (std::string line; std::getline(lines, line);) run.traceLines.push_back(line);
    return run;
}

}  // namespace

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
    double lastT = 0;
    bool sawTree = false, sawScene = false;
    for (const std::string& line : run.traceLines) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        ASSERT_FALSE(d.HasParseError()) << line;
        ASSERT_TRUE(d.IsObject()) << line;
        ASSERT_TRUE(d.HasMember("t") && d["t"].IsNumber()) << line;
        ASSERT_TRUE(d.HasMember("ev") && d["ev"].IsString()) << line;
        EXPECT_GE(d["t"].GetDouble(), lastT) << "time never runs backwards: " << line;
        lastT = d["t"].GetDouble();
        std::string ev = d["ev"].GetString();
        if (ev == "scene") sawScene = true;
        if (ev == "tree") {
            sawTree = true;
            ASSERT_TRUE(d["root"].IsObject());
            for (const char* key : {"class", "tag", "z", "x", "y", "sx", "sy", "rot", "visible", "opacity", "box",
                                    "children"})
                EXPECT_TRUE(d["root"].HasMember(key)) << key;
        }
    }
    EXPECT_TRUE(sawScene);
    EXPECT_TRUE(sawTree);
}

TEST(Runner, VirtualTimeIsSixtyFramesASecond) {
    TempDir dir;
    RunResult run = runScript(dir, "wait 1.5\ndump\nframes 30\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<double> dumps;
    for (const std::string& line : run.traceLines) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        if (std::string(d["ev"].GetString()) == "tree") dumps.push_back(d["t"].GetDouble());
    }
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_DOUBLE_EQ(dumps[0], 1.5);
    EXPECT_DOUBLE_EQ(dumps[1], 2.0);
}

TEST(Runner, AMalformedLineExitsTwoNamingTheLine) {
    TempDir dir;
    RunResult run = runScript(dir, "wait 1\n\ntap 1 2 3\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.stderrText.find(":3:"), std::string::npos) << run.stderrText;
}

TEST(Runner, BadCommandLinesAreRefused) {
    for (const char* args : {"--seed nine", "--clock", "--bogus", "--screenshots shots", "--open nowhere",
                             "--open", "--headless --script x.txt --record r.txt"}) {
        SCOPED_TRACE(args);
        std::string cmd = std::string(TUFFLES_BIN) + " " + args + " >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}
