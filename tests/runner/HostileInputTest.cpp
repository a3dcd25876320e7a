// Hostile asset folders and servers against the runner as it ships: a preload list nested past any
// stack, relative folders on the command line, names that lead out of the pack, a catalogue that
// lists slow pictures, or one picture thousands of times, or bytes that are not text.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"
#include "RunOnce.h"
#include "TestServer.h"

using namespace tuffles::testing;
namespace fs = std::filesystem;

namespace {

// Each test starts the built executable through the shell in a temporary folder and judges it by
// its exit code, its trace and, where that tells more, its wall time, its picture cache or the
// hits on the server. runIn writes the script, waits for the process to end and returns the trace
// lines in a RunnerRun for the tests to search. The asset pack tests change a copy of the pack and
// stay offline. The HostileServer tests have to set up the server's replies before calling runIn,
// as it does not return until the run is over.
constexpr const char* kToTheMainScreen = "movie-end\nwait 5\n";

struct RunnerRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    double wallSeconds = 0;

    // Matches the whole text of a log line after JSON unescaping. A line that does not parse or
    // has no string "text" is passed over, so a broken trace gives false rather than a crash.
    bool logged(const std::string& text) const {
        for (const auto& line : lines) {
            rapidjson::Document e;
            e.Parse(line.c_str());
            if (e.IsObject() && e.HasMember("text") && e["text"].IsString() && text == e["text"].GetString())
                return true;
        }
        return false;
    }
    // Counts lines, not occurrences, and searches the raw JSON: a fragment must be spelled as the
    // trace writes it, with its quotes and escapes and no space after a colon.
    size_t count(const std::string& fragment) const {
        size_t n = 0;
        for (const auto& line : lines) n += line.find(fragment) != std::string::npos;
        return n;
    }
};

// The runner started in `folder` as its working folder, with the arguments as given there.
RunnerRun runIn(const TempDir& folder, const std::string& script, const std::string& args) {
    std::string scriptPath = folder.write("script.txt", script);
    std::string trace = folder.path() + "/trace.jsonl";
    // The arguments reach the shell unquoted, so one string can carry several of them, but a path
    // with a space would be split. Relative paths among them resolve against the folder entered by
    // cd.
    std::string cmd = "cd " + folder.path() + " && " + TUFFLES_BIN + " --headless --script " + scriptPath +
                      " --trace " + trace + " --seed 7 --clock 1600000000 " + args + " 2>/dev/null";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(cmd.c_str());
    RunnerRun run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // system() returns a wait status, which has to be unpacked. A shell that did not exit normally
    // leaves -1, which no test accepts.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(readFile(trace));
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    return run;
}

// A copy of the generated pack at folder/pack, with a preload list of its own.
void copyPack(const TempDir& folder, const std::string& preloadList) {
    // The tests alter the pack, so they work on a copy. Copying comes first because fs::copy
    // throws when a target file already exists.
    fs::copy(TUFFLES_ASSET_DIR, folder.path() + "/pack", fs::copy_options::recursive);
    folder.write("pack/preload-pictures.json", preloadList);
}

TEST(HostileInput, APreloadListNestedPastAnyStackIsRefusedAndTheGameGoesOn) {
    TempDir folder;
    // Only opening brackets: a parser that recurses for each one would go 150000 calls deep before
    // it met the end of the input.
    copyPack(folder, std::string(150000, '['));
    RunnerRun run =
        runIn(folder, kToTheMainScreen, "--offline --assets " + folder.path() + "/pack --writable w");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.logged("preload list preload-pictures.json is malformed; nothing is decoded ahead"));
    EXPECT_GE(run.count("\"layer\":\"MainLayer\""), 1u) << "the main screen opened";
}

TEST(HostileInput, PreloadNamesLeavingThePackAreRefusedOneLineEachFromARelativeAssetFolder) {
    TempDir folder;
    // A real picture beside the pack, so a refusal cannot be put down to a missing file. From the
    // pack folder, main/../../outside.png goes into main, back to the pack and up to this very
    // file.
    folder.write("outside.png", readFile(std::string(TUFFLES_ASSET_DIR) + "/main/1.png"));
    copyPack(folder, R"({"loader": ["/etc/shadow", "/proc/self/mem", "../../outside.png",
                                   "main/../../outside.png", "main/escape.png", "main/bg.png"]})");
    // The link's own name stays inside the pack and only its target leads out, so looking at the
    // name is not enough to catch it. It has a log message of its own below.
    fs::create_symlink(folder.path() + "/outside.png", folder.path() + "/pack/main/escape.png");
    // A relative asset folder: the list must be read at all for its names to be refused.
    RunnerRun run = runIn(folder, kToTheMainScreen, "--offline --assets pack --writable w");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* name :
         {"/etc/shadow", "/proc/self/mem", "../../outside.png", "main/../../outside.png"}) {
        std::string line =
            std::string("preload-pictures.json names ") + name + ", outside the asset pack: not read";
        // Exactly one line for each name. The word "names" before the path keeps ../../outside.png
        // from also matching the line about main/../../outside.png.
        EXPECT_EQ(run.count(line), 1u) << line;
    }
    EXPECT_EQ(run.count("main/escape.png leads out of the asset folder"), 1u) << "the link is not followed";
    EXPECT_EQ(run.count("outside.png\",\"why\""), 0u) << "nothing outside was even looked for";
}

// GoogleTest builds a new fixture for each test, so folder, server and hit counts start afresh,
// while several runs inside one test share them.
class HostileServer : public ::testing::Test {
  protected:
    // Serves the same picture under the names p0.png, p1.png and so on, and lists them in a
    // catalogue. The delay holds back the pictures only, not the catalogue; the result is the base
    // address for --catalogue-url.
    std::string servePictures(int count, std::chrono::milliseconds delay = {}) {
        std::string picture = readFile(std::string(TUFFLES_ASSET_DIR) + "/main/1.png");
        std::vector<std::string> addresses;
        for (int i = 0; i < count; ++i) {
            std::string name = "p" + std::to_string(i) + ".png";
            server_.setPicture(name, Reply{200, picture, Reply::Mode::Whole, {}, delay});
            addresses.push_back(server_.pictureUrl(name));
        }
        server_.setCatalogue(Reply{200, catalogueJson(addresses)});
        return server_.base();
    }
    // Needs a run that has created imageCache, as directory_iterator throws on a missing folder.
    // The order of the names is unspecified, so callers compare only how many there are.
    std::vector<std::string> cached(const std::string& writable) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path() + "/" + writable + "/imageCache"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TempDir folder_;
    CatalogueServer server_;
};

TEST_F(HostileServer, ARelativeWritableFolderKeepsItsPicturesFromRunToRun) {
    std::string base = servePictures(3);
    const std::string args = "--writable relw --catalogue-url " + base;
    RunnerRun first = runIn(folder_, "movie-end\nwait 20\n", args);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(cached("relw").size(), 3u);
    EXPECT_EQ(first.count("\"ev\":\"missing\""), 0u) << "the board finds the pictures it downloaded";
    EXPECT_GE(first.count("setTheIconImage:"), 1u);

    RunnerRun second = runIn(folder_, "movie-end\nwait 20\n", args);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.count("removed"), 0u) << "nothing cached is deleted as unreadable";
    // Three pictures fetched again would make this four.
    EXPECT_EQ(second.count("\"op\":\"request\""), 1u) << "only the catalogue is asked for again";
    EXPECT_EQ(cached("relw").size(), 3u);
}

TEST_F(HostileServer, TwentySlowPicturesCostTheRunTheDownloadBudgetAtMost) {
    // Each picture answers a little after the budget: one at a time they would take ten minutes.
    constexpr double kBudgetSeconds = 30;
    constexpr double kStartAndSlack = 10;
    // At 31 s an answer comes just after the 30 s budget. Waiting for all twenty, even four at a
    // time, would take five rounds, or 155 s.
    std::string base = servePictures(20, std::chrono::milliseconds(31000));
    RunnerRun run = runIn(folder_, "movie-end\nwait 3\n", "--writable w --catalogue-url " + base);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_LT(run.wallSeconds, kBudgetSeconds + kStartAndSlack);
    // Twenty listed less the four already under way leaves 16.
    EXPECT_TRUE(run.logged("the time for downloading pictures is over: 16 left for a later run"));
    EXPECT_EQ(run.count("\"op\":\"request\",\"url\":\"" + base + "/img/"), 4u) << "four at a time";
    // One catalogue and four pictures.
    EXPECT_LE(server_.totalHits(), 5);
}

TEST_F(HostileServer, AnAddressListedThousandsOfTimesIsFetchedOnce) {
    // As many as a catalogue within its size limit holds.
    constexpr size_t kListed = 12000;
    server_.setPicture("same.png", Reply{200, readFile(std::string(TUFFLES_ASSET_DIR) + "/main/1.png")});
    server_.setCatalogue(
        Reply{200, catalogueJson(std::vector<std::string>(kListed, server_.pictureUrl("same.png")))});
    RunnerRun run = runIn(folder_, "movie-end\nwait 3\n", "--writable w --catalogue-url " + server_.base());
    EXPECT_EQ(run.exitCode, 0);
    // Counted by the server itself, so a repeated fetch shows even if the trace does not mention
    // it.
    EXPECT_EQ(server_.hits("/img/same.png"), 1);
}

TEST_F(HostileServer, AManyPictureCatalogueIsCutAtTheBoardsShare) {
    std::string base = servePictures(200);
    RunnerRun run = runIn(folder_, "movie-end\nwait 5\n", "--writable w --catalogue-url " + base);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.logged("the catalogue lists more than 64 pictures; the rest are left out"));
    // Of the 200 listed, 136 are never stored.
    EXPECT_EQ(cached("w").size(), 64u);
}

TEST_F(HostileServer, PictureAddressesThatAreNotTextLeaveEveryTraceLineValidJson) {
    // The bytes FF and FE cannot occur in UTF-8.
    server_.setCatalogue(Reply{200, catalogueJson({server_.pictureUrl("\xff\xfe.png")})});
    RunnerRun run = runIn(folder_, "movie-end\nwait 3\n", "--writable w --catalogue-url " + server_.base());
    EXPECT_EQ(run.exitCode, 0);
    // Without any lines the loop below would pass having checked nothing.
    ASSERT_FALSE(run.lines.empty());
    for (const auto& line : run.lines) {
        rapidjson::Document e;
        // RapidJSON lets invalid UTF-8 inside strings through unless this flag is given.
        e.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str(), line.size());
        EXPECT_FALSE(e.HasParseError()) << line;
    }
    // The search is on the raw line, so each bad byte is looked for as the six characters of its
    // escape.
    EXPECT_GE(run.count("/img/\\ufffd\\ufffd.png"), 1u)
        << "the bad bytes are shown as replacement characters";
}

}  // namespace
