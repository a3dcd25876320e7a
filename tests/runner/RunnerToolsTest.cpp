// What a person meets on the tuffles command line: the help, a trace alone on standard output,
// screenshot names, and asset folders and archives that are not there, cannot be read or hold no pack.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"
#include "Options.h"
#include "RunOnce.h"
#include "engine/Image.h"

using tuffles::testing::readFile;
using tuffles::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs the tuffles executable through the shell, as a person would, and checks what it prints,
// which files it leaves and how it ends. runTuffles sends both outputs to files in the test's
// folder and reads them back into a ToolRun when the process is over; linesOf splits such text
// wherever a test counts or parses lines. The replay line test works the other way round: it calls
// replayCommandLine in this process and lets a real shell take the result apart.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A final newline adds no empty entry: "a\nb\n" gives two lines and an empty text none. Blank
// lines in between are kept.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs tuffles with the arguments; standard input is empty, the outputs are kept.
ToolRun runTuffles(const TempDir& dir, const std::string& args) {
    // The same two files are overwritten by each call, so a test may run the program many times in
    // one folder; every ToolRun has its own copy of the text.
    std::string out = dir.path() + "/stdout.txt", err = dir.path() + "/stderr.txt";
    // The shell splits args into words, so it can hold several options, but paths in it must be
    // free of spaces.
    std::string cmd = std::string(TUFFLES_BIN) + " " + args + " </dev/null >" + out + " 2>" + err;
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

}  // namespace

TEST(RunnerHelp, NamesEveryOptionCommandAndKey) {
    TempDir dir;
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        ToolRun run = runTuffles(dir, flag);
        EXPECT_EQ(run.exitCode, 0);
        // Help that was asked for belongs on standard output, with nothing on standard error.
        EXPECT_EQ(run.err, "");
        // Options and commands are listed with their argument names, so the help has to show what
        // each one takes and not just that it exists.
        const char* const mentions[] = {
            // options
            "--assets DIR", "--writable DIR", "--seed N", "--clock EPOCH_SECONDS", "--catalogue-url URL",
            "--offline", "--open TARGET", "--record FILE", "--trace FILE|-", "--headless", "--script FILE|-",
            "--screenshots DIR", "--check-display",
            // what --open takes
            "mouse", "lion", "dog", "cat", "worm", "elephant", "crocodile", "alpaca", "maze", "castle",
            // script commands with their arguments
            "wait S", "frames N", "down X Y", "move X Y", "up X Y", "cancel X Y", "tap X Y",
            "drag X1 Y1 X2 Y2 S", "back", "movie-end", "quit-confirm", "quit-cancel", "background",
            "foreground", "surface-lost", "network on|off", "dump", "screenshot NAME",
            // the window's keys
            "Escape, Backspace", "F1", "F12"};
        for (const char* mention : mentions) EXPECT_NE(run.out.find(mention), std::string::npos) << mention;
    }
    EXPECT_EQ(runTuffles(dir, "--no-such-option").exitCode, 2);
}

TEST(RunnerReplayLine, PastedAtTheProjectRootTheShellGetsEachPathAsOneWord) {
    tuffles::Options o;
    o.assets = TUFFLES_ASSET_DIR;  // the default: not named
    // Three traps for quoting: the space would split the word, the apostrophe would end a
    // single-quoted string, and $HOME would be expanded.
    o.writable = "/tmp/tuffles writable/it's $HOME/";
    o.seed = 4;
    o.offline = true;
    const std::string line =
        tuffles::replayCommandLine(o, std::string(TUFFLES_SOURCE_ROOT) + "/sessions/a session.txt");
    TempDir dir;
    const std::string words = dir.path() + "/words.txt";
    // printf repeats its format for each argument, so every word the shell makes of the line lands
    // on a line of its own. The program named first is only printed, not started.
    const std::string script = dir.write("words.sh", "cd " + std::string(TUFFLES_SOURCE_ROOT) +
                                                         " && printf '%s\\n' " + line + " >" + words + "\n");
    ASSERT_EQ(std::system(("sh " + script).c_str()), 0) << line;
    std::vector<std::string> got = linesOf(readFile(words));
    ASSERT_FALSE(got.empty()) << line;
    // The link's target, not the link: under an emulator only reading the link names this program.
    EXPECT_TRUE(
        fs::equivalent(fs::path(TUFFLES_SOURCE_ROOT) / got.front(), fs::read_symlink("/proc/self/exe")))
        << "the program that wrote the line, from the root: " << got.front();
    // The program's path depends on the build, so it is checked apart from the words that can be
    // compared exactly.
    got.erase(got.begin());
    // The script's path has become relative to the project root, and the asset folder is left out
    // because it is the default.
    const std::vector<std::string> expected{"--headless",
                                            "--script",
                                            "sessions/a session.txt",
                                            "--writable",
                                            "/tmp/tuffles writable/it's $HOME/",
                                            "--seed",
                                            "4",
                                            "--offline",
                                            "--trace",
                                            "-"};
    EXPECT_EQ(got, expected) << line;
}

TEST(RunnerTrace, OnStandardOutputEveryLineIsJsonWhileTheIconCacheHoldsFiles) {
    TempDir dir;
    // The listing is recognised below by this name as the full text of a log event.
    const std::string cached = "0123456789abcdef0123456789abcdef.png";
    // A picture that decodes: anything else is removed from the cache at start-up.
    engine::Image picture;
    // Four by four pixels of four bytes each, 64 bytes in all.
    picture.width = picture.height = 4;
    picture.rgba.assign(4 * 4 * 4, 0x80);
    const std::vector<uint8_t> png = engine::encodePng(picture);
    // The file must be in place before the run, in the folder that --writable names below.
    dir.write("writable/imageCache/" + cached, std::string(png.begin(), png.end()));
    dir.write("script.txt", "movie-end\nwait 12\ndump\n");
    // With "--trace -" the trace shares standard output with anything else the program prints
    // there, so one stray line fails the JSON check.
    ToolRun run = runTuffles(dir, "--headless --script " + dir.path() + "/script.txt --trace - --writable " +
                                      dir.path() + "/writable/ --seed 7 --clock 1600000000 --offline");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = linesOf(run.out);
    ASSERT_FALSE(lines.empty());
    bool listed = false;
    for (const std::string& line : lines) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        ASSERT_FALSE(d.HasParseError()) << "not JSON: " << line;
        ASSERT_TRUE(d.IsObject() && d.HasMember("ev")) << line;
        if (std::string(d["ev"].GetString()) == "log" && std::string(d["text"].GetString()) == cached)
            listed = true;
    }
    // Without this the test would also pass if the cached file had never been listed.
    EXPECT_TRUE(listed) << "the cache listing goes through the log:\n" << run.out;
}

TEST(RunnerScreenshots, ANameIsGivenPngOnceOnly) {
    TempDir dir;
    // One name without the ending and one with it: the second must not become named.png.png.
    dir.write("script.txt", "movie-end\nwait 0.1\nscreenshot plain\nscreenshot named.png\n");
    ToolRun run = runTuffles(dir, "--headless --script " + dir.path() + "/script.txt --screenshots " +
                                      dir.path() + "/shots --writable " + dir.path() + "/writable --offline");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir.path() + "/shots"))
        written.push_back(entry.path().filename().string());
    // A folder is listed in no particular order, so the names are sorted before they are compared.
    std::sort(written.begin(), written.end());
    // Comparing the full list also rules out extra files.
    EXPECT_EQ(written, (std::vector<std::string>{"named.png", "plain.png"}));
}

TEST(RunnerAssets, AFolderWithoutAPackStopsWithOneClearLine) {
    TempDir dir;
    // The file is there only so that the folder exists; it holds no assets.
    dir.write("empty/.keep", "");
    dir.write("stray/readme.txt", "no pictures here");
    dir.write("script.txt", "movie-end\nwait 1\n");
    const std::string pack = readFile(TUFFLES_TEST_PACK_ZIP);
    ASSERT_FALSE(pack.empty());
    // A zip archive keeps its directory at the end, so cutting the last 100 bytes leaves a file
    // that cannot be opened as one.
    dir.write("truncated.apk", pack.substr(0, pack.size() - 100));
    // An archive of a folder that is no pack.
    const std::string packStray =
        std::string(TUFFLES_ASSETS_TOOL) + " pack " + dir.path() + "/stray " + dir.path() + "/stray.zip";
    // This archive is sound and only its contents are wrong, so it must be refused with a
    // different message from the truncated one.
    ASSERT_EQ(std::system(packStray.c_str()), 0);
    struct Case {
        std::string assets;
        bool headless;
        const char* says;
    };
    // Both modes are covered: without headless the program gets no script and would otherwise go
    // on to open its window.
    const Case cases[] = {
        {dir.path() + "/not-there", true, "does not exist"},
        {dir.path() + "/not-there", false, "does not exist"},
        {dir.path() + "/script.txt", true, "cannot be read as a zip archive"},
        {dir.path() + "/truncated.apk", false, "cannot be read as a zip archive"},
        {dir.path() + "/stray.zip", true, "holds no asset pack in assets/"},
        {dir.path() + "/empty", true, "holds no asset pack"},
        {dir.path() + "/stray", false, "holds no asset pack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assets + (c.headless ? " headless" : " window"));
        std::string trace = dir.path() + "/trace.jsonl";
        // The cases share one trace path, so a file left by an earlier case must not be taken for
        // this one's.
        fs::remove(trace);
        std::string mode = c.headless ? "--headless --script " + dir.path() + "/script.txt " : "";
        ToolRun run = runTuffles(dir, mode + "--assets " + c.assets + " --trace " + trace + " --writable " +
                                          dir.path() + "/writable --offline");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // The message must repeat the path as it was given, so the user sees which folder or
        // archive was meant.
        EXPECT_NE(run.err.find(c.assets), std::string::npos) << run.err;
        // The trace file is not even created, so the refusal comes before the game starts.
        EXPECT_FALSE(fs::exists(trace)) << "nothing ran";
    }
}
