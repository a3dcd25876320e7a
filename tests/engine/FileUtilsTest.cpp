// Whole-file reads of assets: ordinary files come back byte for byte; what is no asset (a pipe, a
// folder, a file too large for any picture or sound) comes back empty at once, without waiting or
// allocating its size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Harness.h"
#include "engine/FileUtils.h"

using namespace engine;
using tuffles::testing::Harness;
using tuffles::testing::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(FileUtils, ReadsAWholeFileByteForByte) {
    TempDir dir;
    std::string bytes("PNG\0\x01\xff tail", 11);
    std::string path = dir.write("pic/a.png", bytes);
    auto read = FileUtils::readPath(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
    auto empty = FileUtils::readPath(dir.write("empty.plist", ""));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(FileUtils, WhatIsNoAssetIsLeftUnread) {
    Harness h;
    TempDir dir;
    std::string pipe = dir.path() + "/sound.mp3";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(FileUtils::readPath(pipe)) << "a pipe would block the read forever";
    EXPECT_FALSE(FileUtils::readPath(dir.path())) << "a folder";
    EXPECT_FALSE(FileUtils::readPath(dir.path() + "/none.png"));

    // Sparse: it takes no disk, and a read would take its whole size in memory.
    std::string huge = dir.write("bg.png", "");
    fs::resize_file(huge, FileUtils::kMaxFileBytes + 1);
    EXPECT_FALSE(FileUtils::readPath(huge));
    bool logged = false;
    for (const auto* e : h.events("log"))
        logged = logged || e->str("text").find("bg.png is 67108865 bytes") != std::string::npos;
    EXPECT_TRUE(logged) << h.traceText();
}

}  // namespace
