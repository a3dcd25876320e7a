// Log lines reach logcat through the real liblog. Debian's liblog, which the arm64 build links
// (TUFFLES_LOGCAT), prints what it is given on standard error as "TAG PRIORITY date pid tid TEXT"
// when no log daemon is there; the device's sends it to logd.
#ifdef TUFFLES_LOGCAT
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Harness.h"
#include "engine/Log.h"

namespace {

// What the process wrote to standard error while the action ran.
template <class Action>
std::string standardErrorOf(const tuffles::testing::TempDir& dir, Action action) {
    const std::string path = dir.path() + "/stderr.txt";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE* file = std::fopen(path.c_str(), "w");
    dup2(fileno(file), STDERR_FILENO);
    action();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(Logcat, EachEchoedLineGoesToLogcatTaggedTuffles) {
    tuffles::testing::TempDir dir;
    engine::setLogEcho(true);
    const std::string err = standardErrorOf(dir, [] { engine::log("logcat line %d", 7); });
    engine::setLogEcho(false);
    EXPECT_NE(err.find("logcat line 7\n"), std::string::npos) << err;
    const size_t tagged = err.find("tuffles I ");
    ASSERT_NE(tagged, std::string::npos) << err;
    EXPECT_NE(err.find("logcat line 7", tagged), std::string::npos) << err;
}

TEST(Logcat, ASilencedLogSendsNothing) {
    tuffles::testing::TempDir dir;
    engine::setLogEcho(false);
    EXPECT_EQ(standardErrorOf(dir, [] { engine::log("quiet line"); }), "");
}
#endif
