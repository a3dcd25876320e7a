// The headless runner's network in virtual time: downloads from a real loopback server arrive at the
// frame after their request, however slowly the server answers, so a run is the same every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"
#include "RunOnce.h"
#include "TestServer.h"
#include "engine/FrameDriver.h"

using namespace tuffles::testing;
namespace fs = std::filesystem;

namespace {

// Slow enough that thousands of virtual frames would pass during one answer if nothing waited.
constexpr std::chrono::milliseconds kServerDelay{25};
const char* const kPictures[] = {"one.png", "two.png", "three.png"};

class NetworkRun : public ::testing::Test {
  protected:
    NetworkRun() {
        picture_ = readFile(std::string(TUFFLES_ASSET_DIR) + "/main/1.png");
        std::vector<std::string> addresses;
        for (const char* name : kPictures) {
            server_.setPicture(name, Reply{200, picture_, Reply::Mode::Whole, {}, kServerDelay});
            addresses.push_back(server_.pictureUrl(name));
        }
        server_.setCatalogue(Reply{200, catalogueJson(addresses), Reply::Mode::Whole, {}, kServerDelay});
    }

    // One run of the script from a fresh writable folder (always the same path, as log lines name
    // it); answers the trace as written.
    std::string run(const std::string& script) {
        fs::remove_all(writable());
        RunOutcome outcome = runOnce({"--writable", writable(), "--seed", "7", "--clock", "1600000000",
                                      "--catalogue-url", server_.base()},
                                     script);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.stderrText;
        return outcome.trace.text();
    }

    std::string writable() const { return dir_.path() + "/writable/"; }

    // The contents of the pictures in the cache folder, in name order.
    std::vector<std::string> cached() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(writable() + "imageCache"))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<std::string> contents;
        for (const auto& file : files) contents.push_back(readFile(file.string()));
        return contents;
    }

    // The time of the last picture request in the trace.
    static double lastPictureRequest(const std::string& trace) {
        double last = -1;
        TraceLog log;
        log.addLines(trace);
        for (const TraceEvent* e : log.events("http", "op", "request"))
            if (e->str("tag") != "List")
                last = e->t();
        return last;
    }

    TempDir dir_;
    CatalogueServer server_;
    std::string picture_;
};

TEST_F(NetworkRun, TheSameScriptGivesTheSameTraceAndPicturesAskedForLateAreCached) {
    // A first run shows when the last picture is asked for; the runs that count end 0.1 s after it.
    double last = lastPictureRequest(run("movie-end\nwait 20\n"));
    ASSERT_GT(last, 0) << "the board asked for the pictures";
    std::ostringstream script;
    script << "movie-end\nframes " << engine::FrameDriver::framesFor(last + 0.1) << "\n";

    std::string first = run(script.str());
    std::vector<std::string> cachedFirst = cached();
    std::string second = run(script.str());

    EXPECT_EQ(first, second) << "byte for byte";
    EXPECT_DOUBLE_EQ(lastPictureRequest(first), last);
    EXPECT_EQ(cachedFirst, std::vector<std::string>(std::size(kPictures), picture_))
        << "every picture, whole";
    EXPECT_EQ(cached(), cachedFirst);
}

}  // namespace
