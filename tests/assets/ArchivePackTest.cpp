// `tuffles-assets pack` run as the shipped tool on the generated pack: the archive is laid out as an
// APK (every file under assets/, stored or deflated as aapt does, dated as aapt dates), the same pack
// gives the same bytes, and the checker reads the archive as it reads the folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// Both output streams are discarded, so a caller learns only the exit code. The result is -1 when
// the process did not end by exiting, for instance when a signal killed it, and no test expects
// that value.
int run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int pack(const fs::path& folder, const fs::path& out) {
    return run(std::string(TUFFLES_CHECKER) + " pack '" + folder.string() + "' '" + out.string() + "'");
}

int check(const fs::path& archive) {
    return run(std::string(TUFFLES_CHECKER) + " check '" + archive.string() + "'");
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PackArchive : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tuffles-pack-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The copy goes one level down, so that archives written straight into dir_ stay outside
        // the folder being packed.
        fs::copy(TUFFLES_ASSET_DIR, dir_ / "pack", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(PackArchive, EveryFileLiesUnderAssetsStoredOrDeflatedAsAaptDoes) {
    const fs::path archive = dir_ / "pack.zip";
    ASSERT_EQ(pack(dir_ / "pack", archive), 0);
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr);
    std::map<std::string, zip_stat_t> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st), 0);
        // The key is a copy of the name. The name pointer inside the stored st belongs to the open
        // archive and must not be read after zip_discard; the size and the method are plain values
        // and stay usable.
        entries[st.name] = st;
    }
    zip_discard(zip);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "pack")) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::string name = "assets/" + fs::relative(entry.path(), dir_ / "pack").generic_string();
        SCOPED_TRACE(name);
        // The count is asserted before the lookup below, because operator[] would insert an empty
        // entry for an absent name and so spoil the size comparison after the loop.
        ASSERT_EQ(entries.count(name), 1u);
        EXPECT_EQ(entries[name].size, entry.file_size());
    }
    // Each file was found under its own name above, so equal counts leave no room for an extra
    // entry, such as one for a directory.
    EXPECT_EQ(entries.size(), files) << "the pack's files and nothing else";
    // aapt stores what its format compresses already and deflates the rest; fonts are stored as
    // aapt's -0 ttf stores them.
    const std::pair<const char*, uint16_t> methods[] = {
        {"assets/main/bg.png", ZIP_CM_STORE},
        {"assets/iPad/UnitMenuLayer/audio/main_music.mp3", ZIP_CM_STORE},
        {"assets/iPad/Tuffle/lion/mp3/s33sweetnum4.wav", ZIP_CM_STORE},
        {"assets/iPad/Tuffle/lion/image/s33lionList.plist", ZIP_CM_DEFLATE},
        {"assets/main/TM_R123.ExportJson", ZIP_CM_DEFLATE},
        {"assets/fonts/DejaVuSans-Bold.ttf", ZIP_CM_STORE},
    };
    for (const auto& [name, method] : methods) {
        SCOPED_TRACE(name);
        ASSERT_EQ(entries.count(name), 1u);
        EXPECT_EQ(entries[name].comp_method, method);
    }
}

TEST_F(PackArchive, TheSamePackGivesTheSameBytes) {
    ASSERT_EQ(pack(dir_ / "pack", dir_ / "first.zip"), 0);
    ASSERT_EQ(pack(dir_ / "pack", dir_ / "second.zip"), 0);
    EXPECT_EQ(bytesOf(dir_ / "first.zip"), bytesOf(dir_ / "second.zip"));
}

TEST_F(PackArchive, TheCheckerReadsTheArchiveAsTheFolder) {
    ASSERT_EQ(pack(dir_ / "pack", dir_ / "whole.zip"), 0);
    EXPECT_EQ(check(dir_ / "whole.zip"), 0);
    // With one picture removed before the second packing, the archive has exactly one fault to
    // report.
    fs::remove(dir_ / "pack/iPad/LoadingLayer/loading.png");
    ASSERT_EQ(pack(dir_ / "pack", dir_ / "short.zip"), 0);
    const std::string command =
        std::string(TUFFLES_CHECKER) + " check '" + (dir_ / "short.zip").string() + "'";
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // The pipe is read to its end before pclose, so the tool cannot block on a full pipe while it
    // is being waited for.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The whole output is compared: one line, with the path given as in the folder, without the
    // archive's assets/ prefix.
    EXPECT_EQ(output, "iPad/LoadingLayer/loading.png: missing\n");
}

TEST_F(PackArchive, WhatIsNoPackFolderIsRefused) {
    // Exit code 2 means the command could not be carried out, where 1 means that assets have
    // problems. The second case has a good source folder, but the output's parent folder does not
    // exist.
    EXPECT_EQ(pack(dir_ / "none", dir_ / "none.zip"), 2);
    EXPECT_EQ(pack(dir_ / "pack", dir_ / "no-folder/out.zip"), 2);
}

}  // namespace
