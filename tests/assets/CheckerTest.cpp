// The checker run as the shipped tool on copies of the generated pack: complete, with a file
// removed, and with files broken in the ways real asset folders break.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Codec.h"
#include "engine/Image.h"

namespace fs = std::filesystem;

namespace {

// The exit code stays -1 if the command could not be started or did not exit normally. The tests
// expect 0, 1 or 2, so such a run fails them instead of passing for a result.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// Captures standard output only. A caller that also wants the error stream has to merge it inside
// the command, within braces, because the redirection appended here applies to what stands last.
ToolRun runCommand(const std::string& command) {
    ToolRun run;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    // pclose waits for the shell and returns a wait status, not an exit code, so it has to be
    // unpacked first.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ToolRun check(const fs::path& dir) {
    return runCommand(std::string(TUFFLES_CHECKER) + " check '" + dir.string() + "'");
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates an existing file and creates an absent one, so the same call can damage a file,
// overwrite the damage with the saved bytes, or bring back a removed file. Binary mode keeps
// pictures and archives byte for byte.
void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Changes the first occurrence only. The assertion makes a damage case fail by name when the
// generated pack no longer contains the text it wants to alter. It ends only this helper, not the
// calling test, which goes on to run the checker on the unchanged file.
void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = readFile(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    writeFile(file, text);
}

// Each test gets its own temporary copy of the generated pack, since most of them delete or
// overwrite files and the original is shared by other tests.
class PackCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tuffles-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // mkdtemp has filled in the pattern by now, and the folder it made exists. The recursive
        // copy therefore puts the pack's contents directly into dir_, with no extra level in
        // between.
        dir_ = pattern;
        fs::copy(TUFFLES_ASSET_DIR, dir_, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path file(const std::string& relative) const { return dir_ / relative; }

    fs::path dir_;
};

TEST_F(PackCopy, GeneratedPackPasses) {
    const ToolRun run = check(dir_);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");
}

TEST_F(PackCopy, EachRemovedFileIsNamedAsMissing) {
    // One file of each kind, and the companions the game reaches only through another file.
    const char* const removals[] = {
        "iPad/LoadingLayer/loading.png",
        "iPad/Tuffle/lion/image/s33lionImgOne.plist",
        "iPad/PublicLayer/image/WinLayer.pvr.ccz",
        "iPad/Tuffle/lion/mp3/s33sweetnum4.wav",
        "iPad/UnitMenuLayer/audio/main_music.mp3",
        "iPad/Tuffle/lion/image/s33lionList.plist",
        "iPad/PublicLayer/image/shopwin.plist",
        "iPad/PublicLayer/image/shopwinStar.png",
        "main/TM_R123.ExportJson",
        "main/dongshanguang0.png",
        "fonts/DejaVuSans-Bold.ttf",
    };
    for (const char* relative : removals) {
        SCOPED_TRACE(relative);
        // The bytes are kept so that the file can be put back at the end of the round; each round
        // then has one file missing and nothing else.
        const std::string saved = readFile(file(relative));
        fs::remove(file(relative));
        const ToolRun run = check(dir_);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(std::string(relative) + ": missing"), std::string::npos) << run.output;
        // A missing file must not also make the file that refers to it count as malformed. An
        // atlas page or a particle texture that is gone is reported under its own name only.
        EXPECT_EQ(run.output.find(": malformed"), std::string::npos) << run.output;
        writeFile(file(relative), saved);
    }
    // A final clean run shows that every file was restored, so no round was judged on damage left
    // by an earlier one.
    EXPECT_EQ(check(dir_).exitCode, 0);
}

// This pack is only read, so the test runs on the folder itself and needs no copy.
TEST(Checker, TheVariantPackPasses) {
    const ToolRun run = check(TUFFLES_VARIANT_ASSET_DIR);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");
}

// A PVR whose pixels are in a GPU block format (PVRTC 4bpp RGBA), as a packer writes it for iOS.
std::string compressedGpuPvr() {
    engine::Image image{4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)};
    auto pvr = engine::encodePvr(image, engine::PvrPixelFormat::RGBA8888);
    // Bytes 8 to 15 of a PVR version 3 header hold the pixel format as a 64-bit little-endian
    // number. An uncompressed format spells out its channels there; with the upper half zero the
    // number is an index into the compressed formats, and 3 is PVRTC 4bpp RGBA. Only the header
    // changes, the pixel data behind it stays as encoded.
    std::fill(pvr.begin() + 8, pvr.begin() + 16, 0);
    pvr[8] = 3;
    // The PVR is wrapped again after the edit, so the CCZ layer is intact and the checker gets as
    // far as the pixel format.
    const auto ccz = engine::wrapCcz(pvr);
    return {ccz.begin(), ccz.end()};
}

// The particle file with its embedded texture saved as TIFF, as older designers wrote it.
void embedTiff(const fs::path& plist) {
    // The length 4 is given explicitly because the signature ends in a zero byte, at which a plain
    // C string would stop. With the padding the data is 64 bytes long: a little-endian TIFF
    // signature and no usable picture.
    const std::string tiff = std::string("II*\0", 4) + std::string(60, '\0');
    // The particle format keeps its texture as base64 text of gzip data. Both layers are made
    // properly here, so that the complaint is about the picture type and not about the packing.
    const auto gz = engine::deflateBytes(
        std::span(reinterpret_cast<const uint8_t*>(tiff.data()), tiff.size()), engine::DeflateWrapper::Gzip);
    std::string text = readFile(plist);
    const auto key = text.find("<key>textureImageData</key>");
    ASSERT_NE(key, std::string::npos);
    // The search starts at the key, so the string found is the one that follows textureImageData
    // and not an earlier value in the file. Adding the tag's length moves the position to the
    // first character of the content.
    const auto open = text.find("<string>", key) + std::string("<string>").size();
    // Replaces what lies between the tags and leaves the tags themselves in place, so the plist is
    // still well-formed XML.
    text.replace(open, text.find("</string>", open) - open, engine::base64Encode(gz));
    writeFile(plist, text);
}

TEST_F(PackCopy, EachUnsupportedVariantIsNamed) {
    // A case holds a file, the change that turns it into an unsupported variant, and the words the
    // checker must use for that variant.
    struct Case {
        const char* file;
        std::function<void(const fs::path&)> make;
        const char* named;
    };
    // The changed files are still well formed in their own way, unlike the broken ones in
    // kCorruptions. The checker has to recognise the variant and say which one it is, not just
    // fail to read it.
    const Case cases[] = {
        {"iPad/Tuffle/lion/image/s33lionImgOne.plist",
         [](const fs::path& f) { replaceIn(f, "<integer>2</integer>", "<integer>4</integer>"); },
         "atlas format 4"},
        {"iPad/PublicLayer/image/WinLayer.pvr.ccz",
         [](const fs::path& f) { writeFile(f, compressedGpuPvr()); }, "GPU-compressed PVR (PVRTC 4bpp RGBA)"},
        {"iPad/MazeLayer/image/TileMap.tmx",
         [](const fs::path& f) { replaceIn(f, "orientation=\"orthogonal\"", "orientation=\"isometric\""); },
         "an isometric map"},
        {"iPad/MazeLayer/image/TileMap.tmx",
         [](const fs::path& f) { replaceIn(f, "renderorder=", "infinite=\"1\" renderorder="); },
         "an infinite map"},
        {"iPad/PublicLayer/image/shopwin.plist", embedTiff, "TIFF picture"},
        {"main/TM_R123.ExportJson",
         [](const fs::path& f) { writeFile(f, R"({"frameRate": 24, "name": "TM_R123", "armature": []})"); },
         "a DragonBones export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string saved = readFile(file(c.file));
        c.make(file(c.file));
        const ToolRun run = check(dir_);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(std::string(c.file) + ": malformed: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
        // Two cases alter the same map, so the original must be back before the next one;
        // otherwise the infinite map would still be isometric.
        writeFile(file(c.file), saved);
    }
    EXPECT_EQ(check(dir_).exitCode, 0);
}

// The checker's standard error alone (its summary and complaints); standard output is dropped.
ToolRun checkErrors(const fs::path& dir) {
    ToolRun run;
    // The order of the redirections matters: the error stream is first pointed at the pipe, then
    // standard output is sent away. The other way round, both would end in /dev/null and the
    // result would be empty.
    const std::string command =
        std::string(TUFFLES_CHECKER) + " check '" + dir.string() + "' 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(Checker, AFolderThatIsNotThereIsSaidInOneLine) {
    // A file is taken for an archive.
    const std::pair<const char*, const char*> cases[] = {{"/nonexistent/tuffles-assets", "does not exist"},
                                                         {"/etc/hostname", "cannot be read"}};
    for (const auto& [folder, says] : cases) {
        SCOPED_TRACE(folder);
        const ToolRun run = checkErrors(folder);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(says), std::string::npos) << run.output;
        // Exactly one newline means one complaint, with no usage text or summary after it.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

// runCommand drops the error stream, so this also requires the help to go to standard output. An
// unknown option exits with 2 where help exits with 0.
TEST(Checker, HelpNamesTheCommandAndItsOptions) {
    for (const char* flag : {" --help", " -h"}) {
        SCOPED_TRACE(flag);
        const ToolRun run = runCommand(std::string(TUFFLES_CHECKER) + flag);
        EXPECT_EQ(run.exitCode, 0);
        for (const char* mention : {"check DIR", "--manifest MANIFEST_DIR", "missing", "malformed"})
            EXPECT_NE(run.output.find(mention), std::string::npos) << mention << "\n" << run.output;
    }
    EXPECT_EQ(runCommand(std::string(TUFFLES_CHECKER) + " --bogus").exitCode, 2);
}

TEST(Checker, AnUnknownCommandOrOptionIsNamed) {
    struct Case {
        std::string arguments;
        const char* named;
    };
    // The last case is a known command without its argument, the others are misspelled or unknown
    // words. All of them must end with code 2 and name what was wrong before the usage text.
    const Case cases[] = {
        {"chek " + std::string(TUFFLES_ASSET_DIR), "unknown command 'chek'"},
        {"--bogus", "unknown option '--bogus'"},
        {"check " + std::string(TUFFLES_ASSET_DIR) + " --manfest x", "unknown option '--manfest'"},
        {"check", "check needs the asset folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Its standard error, where the complaint and the usage go.
        const ToolRun run = runCommand("{ " + std::string(TUFFLES_CHECKER) + " " + c.arguments + " 2>&1; }");
        EXPECT_EQ(run.exitCode, 2);
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // output begins with the complaint. The added newline requires the complaint to fill its
        // whole first line.
        EXPECT_EQ(run.output.rfind(std::string("tuffles-assets: ") + c.named + "\n", 0), 0u) << run.output;
        EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
    }
}

TEST_F(PackCopy, APictureOfAnotherSizeIsWarnedAboutAndStillPasses) {
    const char* relative = "main/bg.png";
    const std::string bytes = readFile(file(relative));
    // The file's own picture gives the reference size, so the test holds whatever size the
    // generator gives it.
    const std::optional<engine::Image> placeholder = engine::decodeImage(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), std::string(relative));
    ASSERT_TRUE(placeholder);
    engine::Image smaller;
    // Both sides are halved: a placeholder of 100x60, say, is replaced by one of 50x30. The new
    // file is a valid PNG, so its size is the only thing to remark on.
    smaller.width = placeholder->width / 2;
    smaller.height = placeholder->height / 2;
    // The cast comes first so that the whole product is computed in size_t and not in int. Four
    // bytes per pixel are filled with the same value.
    smaller.rgba.assign(static_cast<size_t>(smaller.width) * smaller.height * 4, 200);
    const std::vector<uint8_t> png = engine::encodePng(smaller);
    writeFile(file(relative), std::string(png.begin(), png.end()));

    const ToolRun run = check(dir_);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string size = [](const engine::Image& i) {
        return std::to_string(i.width) + "x" + std::to_string(i.height);
    }(smaller);
    // The whole output is compared, so the warning has to be the only line. It goes to standard
    // output like the faults do, but leaves the exit code at 0.
    EXPECT_EQ(run.output, std::string(relative) + ": warning: " + size + ", the placeholder is " +
                              std::to_string(placeholder->width) + "x" + std::to_string(placeholder->height) +
                              " (one picture pixel is one design point)\n");
}

TEST_F(PackCopy, TheSummaryCountsTheAssetsWithProblems) {
    const ToolRun complete = checkErrors(dir_);
    const auto checked = complete.output.find(" assets checked");
    ASSERT_NE(checked, std::string::npos) << complete.output;
    // Takes the number just before the phrase. In "x: 120 assets checked" the phrase starts at 6,
    // the search backwards from 5 finds the space at 2, and stoi reads from 3 and stops after 120.
    // If the number opened the text, rfind would return npos, and npos + 1 is 0, which is right as
    // well.
    const int assets = std::stoi(complete.output.substr(complete.output.rfind(' ', checked - 1) + 1));
    EXPECT_NE(complete.output.find(std::to_string(assets) + " fine, 0 with problems"), std::string::npos)
        << complete.output;

    // Two assets at fault: a picture gone, and an atlas with both its plist and its page gone.
    fs::remove(file("main/bg.png"));
    // The plist is removed and plain text is written under its page's name, so a single atlas has
    // two faults. It must still count once: of 120 assets, for example, 118 are fine and 2 have
    // problems, not 3.
    fs::remove(file("iPad/Tuffle/lion/image/s33lionImgOne.plist"));
    writeFile(file("iPad/Tuffle/lion/image/s33lionImgOne.png"), "not a picture");
    const ToolRun broken = checkErrors(dir_);
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.output.find(std::to_string(assets) + " assets checked: " + std::to_string(assets - 2) +
                                 " fine, 2 with problems"),
              std::string::npos)
        << broken.output;
}

// Here the change is a plain function pointer, which works because the lambdas in the table
// capture nothing. The last member is a word the reason must contain, such as the key or frame at
// fault.
struct Corruption {
    const char* file;
    void (*apply)(const fs::path& file);
    const char* reasonPart;
};

// The same file may appear several times, since each entry is applied to the restored original. A
// cut such as substr(0, 300) damages a file only if it is longer than that; otherwise the file
// stays whole and the test fails on the exit code.
const Corruption kCorruptions[] = {
    {"main/bg.png", [](const fs::path& f) { writeFile(f, readFile(f).substr(0, 200)); }, "picture"},
    {"main/hand.png", [](const fs::path& f) { writeFile(f, "plain text"); }, "picture"},
    {"iPad/Tuffle/lion/image/s33lionList.plist",
     [](const fs::path& f) { writeFile(f, readFile(f).substr(0, 300)); }, "XML"},
    {"iPad/Tuffle/lion/image/s33lionList.plist",
     [](const fs::path& f) { replaceIn(f, "<integer>150</integer>", "<string>150</string>"); }, "s_x"},
    {"iPad/Tuffle/lion/image/s33lionList.plist",
     [](const fs::path& f) { replaceIn(f, "<key>s_y</key>", "<key>sy</key>"); }, "s_y"},
    {"iPad/PublicLayer/image/s13winlionimg.plist",
     [](const fs::path& f) { replaceIn(f, "winlion3.png", "winlionX.png"); }, "winlion3.png"},
    {"iPad/PublicLayer/image/WinLayer.pvr.ccz",
     [](const fs::path& f) {
         // The CCZ header keeps the unpacked length as four big-endian bytes from offset 12.
         // Setting the highest one to 0x7f promises at least 2,130,706,432 bytes, so the checker
         // must report the mismatch with the stream.
         std::string bytes = readFile(f);
         bytes[12] = '\x7f';  // the promised length, now far beyond the stream
         writeFile(f, bytes);
     },
     "CCZ"},
    {"iPad/PublicLayer/image/WinLayer.pvr.ccz",
     [](const fs::path& f) { writeFile(f, readFile(f).substr(0, 400)); }, "CCZ"},
    {"main/TM_R123.ExportJson", [](const fs::path& f) { writeFile(f, readFile(f).substr(0, 500)); }, "JSON"},
    {"main/TM_R123.ExportJson", [](const fs::path& f) { replaceIn(f, "\"daiji\"", "\"idle\""); }, "daiji"},
    {"iPad/PublicLayer/image/shopwin.plist",
     [](const fs::path& f) { replaceIn(f, "<key>maxParticles</key>", "<key>particles</key>"); },
     "maxParticles"},
    {"iPad/Tuffle/lion/mp3/s33eatsweet1.wav", [](const fs::path& f) { writeFile(f, std::string(100, 'x')); },
     "WAV"},
};

TEST_F(PackCopy, EachCorruptedFileIsReportedMalformed) {
    for (const Corruption& c : kCorruptions) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.reasonPart);
        const std::string saved = readFile(file(c.file));
        c.apply(file(c.file));
        const ToolRun run = check(dir_);
        EXPECT_EQ(run.exitCode, 1);
        // The reason is looked for only between this position and the end of its line, so that a
        // complaint about another file cannot satisfy the case.
        const auto line = run.output.find(std::string(c.file) + ": malformed: ");
        ASSERT_NE(line, std::string::npos) << run.output;
        const std::string text = run.output.substr(line, run.output.find('\n', line) - line);
        EXPECT_NE(text.find(c.reasonPart), std::string::npos) << text;
        writeFile(file(c.file), saved);
    }
    EXPECT_EQ(check(dir_).exitCode, 0);
}

// A castle word list of a real folder: its own words, as many as it has, each asked word with its
// picture and sound (copied from the pack's first word) and no file for any word it does not hold.
class OwnWordList : public PackCopy {
  protected:
    static constexpr const char* kList = "castle/content/content.plist";

    // The order matters: the sample picture and sound are read into memory before their folders
    // are wiped. The folders are then made again empty, because writing a file does not create its
    // directory.
    void SetUp() override {
        PackCopy::SetUp();
        picture_ = readFile(file("castle/content/pic/apple.png"));
        sound_ = readFile(file("castle/content/audio/en_apple.mp3"));
        fs::remove_all(file("castle/content/pic"));
        fs::remove_all(file("castle/content/audio"));
        fs::create_directories(file("castle/content/pic"));
        fs::create_directories(file("castle/content/audio"));
    }
    // Writes the list; `entries` are plist elements as written.
    void writeList(const std::vector<std::string>& entries) {
        // Entries are inserted as they stand, without escaping or added tags. That lets a case put
        // in an element of the wrong type, while ordinary words go through word() first.
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
        for (const std::string& entry : entries) xml += entry;
        writeFile(file(kList), xml + "</array></plist>\n");
    }
    // Both files are named after the word, the sound with the prefix en_. Their content is the
    // same for every word, as only presence and format are at stake.
    void giveFiles(const std::string& word) {
        writeFile(file("castle/content/pic/" + word + ".png"), picture_);
        writeFile(file("castle/content/audio/en_" + word + ".mp3"), sound_);
    }
    static std::string word(const std::string& w) { return "<string>" + w + "</string>"; }

    std::string picture_, sound_;
};

// The tests use positions 0 to 9, so this list needs at least ten entries, and none of them may be
// kiwi or plum, which FaultsAreNamed uses as words without files.
const std::vector<std::string> kOwnWords{"kite", "moon", "tree", "boat", "cup",
                                         "drum", "frog", "star", "sock", "lamp"};

TEST_F(OwnWordList, ShorterThanThePlaceholdersPasses) {
    // Nine is the smallest accepted list. With ten, the last word, lamp, has neither picture nor
    // sound and the check still passes, which shows that files are required for the first nine
    // only.
    for (size_t count : {9u, 10u}) {
        SCOPED_TRACE(std::to_string(count) + " words");
        std::vector<std::string> entries;
        for (size_t i = 0; i < count; ++i) entries.push_back(word(kOwnWords[i]));
        writeList(entries);
        // Only the nine asked words need their files.
        for (size_t i = 0; i < 9; ++i) giveFiles(kOwnWords[i]);
        const ToolRun run = check(dir_);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, "");
    }
}

TEST_F(OwnWordList, FaultsAreNamed) {
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        const char* line;
    };
    // Gives the first count words of the list as plist strings.
    auto words = [](size_t count) {
        std::vector<std::string> entries;
        for (size_t i = 0; i < count; ++i) entries.push_back(word(kOwnWords[i]));
        return entries;
    };
    // Takes a good list of ten and swaps one entry, so that each case built with it has a single
    // wrong place. Positions count from 0, as they do in the checker's root[2].
    auto with = [&](size_t at, const std::string& entry) {
        auto entries = words(10);
        entries[at] = entry;
        return entries;
    };
    // Eight words are one below the minimum of nine. The word plum stands at position 8, the last
    // place where files are demanded; at position 9 its absence would pass.
    const Case cases[] = {
        {"too few words", words(8),
         "castle/content/content.plist: malformed: root holds 8 entries, needs at least 9"},
        {"an asked word without its picture", with(4, word("kiwi")), "castle/content/pic/kiwi.png: missing"},
        {"an asked word without its sound", with(8, word("plum")),
         "castle/content/audio/en_plum.mp3: missing"},
        {"a word that names another folder", with(2, word("../../main/bg")),
         "castle/content/content.plist: malformed: root[2] is not a plain name"},
        {"an entry that is no string", with(1, "<integer>3</integer>"),
         "castle/content/content.plist: malformed: root[1] should be a string"},
    };
    // The files are given once for all the cases. Each case rewrites the whole list, so nothing
    // has to be restored between them.
    for (const std::string& w : kOwnWords) giveFiles(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeList(c.entries);
        const ToolRun run = check(dir_);
        EXPECT_EQ(run.exitCode, 1);
        // Other lines may appear beside the expected one: kiwi, for example, has no sound either.
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    }
}

TEST(Generator, WritesTheSameBytesEveryRun) {
    char pattern[] = "/tmp/tuffles-assetgen-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path out = pattern;
    const ToolRun run =
        runCommand(std::string(TUFFLES_GENERATOR) + " " + TUFFLES_MANIFEST_DIR + " '" + out.string() + "'");
    ASSERT_EQ(run.exitCode, 0);
    size_t files = 0;
    // The walk goes over the existing pack and looks up each file in the new output. A file the
    // new run did not write is read as an empty string and so differs from one that has content.
    for (const auto& entry : fs::recursive_directory_iterator(TUFFLES_ASSET_DIR)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), TUFFLES_ASSET_DIR);
        EXPECT_EQ(readFile(entry.path()), readFile(out / relative)) << relative;
    }
    // Without this, an empty pack folder would pass, as the loop would have compared nothing.
    EXPECT_GT(files, 0u);
    fs::remove_all(out);
}

// A map in every layer encoding Tiled writes, generated from a small manifest of its own.
class TileMapPack : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tuffles-tilemap-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The pack is generated afresh for each test from the fixture's manifest, so a test may
        // break its files without touching anything shared.
        ASSERT_EQ(runCommand(std::string(TUFFLES_GENERATOR) + " " + kManifest + " '" + dir_.string() + "'")
                      .exitCode,
                  0);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The checker gets the same manifest as the generator; what counts as a required asset then
    // comes from this small manifest and not from the game's own.
    ToolRun checkMap() const {
        return runCommand(std::string(TUFFLES_CHECKER) + " check '" + dir_.string() + "' --manifest " +
                          kManifest);
    }

    // The path is joined to the macro as adjacent string literals, so TUFFLES_FIXTURE_DIR has to
    // be defined as a quoted string.
    static constexpr const char* kManifest = TUFFLES_FIXTURE_DIR "/tilemap";
    fs::path dir_;
};

TEST_F(TileMapPack, GeneratedMapPasses) {
    const ToolRun run = checkMap();
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Cuts a layer's compressed data to its first few characters.
void cutLayerData(const fs::path& map, const std::string& compression) {
    std::string text = readFile(map);
    // The compression name selects the layer, since only the first tag that ends with this
    // attribute is cut.
    const std::string opening = "compression=\"" + compression + "\">";
    const auto start = text.find(opening);
    ASSERT_NE(start, std::string::npos);
    const auto data = start + opening.size();
    // Keeps 12 characters and erases up to the closing tag: with data at 100 and the tag at 160,
    // 48 characters go, from 112 on. Twelve base64 characters carry at most nine bytes, so the
    // compressed stream breaks off early while the XML stays well formed.
    text.erase(data + 12, text.find("</data>", data) - (data + 12));
    writeFile(map, text);
}

TEST_F(TileMapPack, BrokenMapsAreReported) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> apply;
        const char* reasonPart;
    };
    // The third member is what the report must mention: the layer whose data is broken or missing,
    // the object that can no longer be found, or the map's own file. The csv case drops one number
    // from a row, which leaves the layer a cell short.
    const Case cases[] = {
        {"zlib data cut short", [](const fs::path& f) { cutLayerData(f, "zlib"); }, "Zlib"},
        {"gzip data cut short", [](const fs::path& f) { cutLayerData(f, "gzip"); }, "Meta"},
        {"csv row short", [](const fs::path& f) { replaceIn(f, "2,1,1,3,", "2,1,1,"); }, "Background"},
        {"layer renamed", [](const fs::path& f) { replaceIn(f, "name=\"Meta\"", "name=\"Meta2\""); }, "Meta"},
        {"object renamed", [](const fs::path& f) { replaceIn(f, "name=\"goal\"", "name=\"end\""); }, "goal"},
        {"unclosed map", [](const fs::path& f) { replaceIn(f, "</map>", ""); }, "map.tmx"},
    };
    const fs::path map = dir_ / "maze/map.tmx";
    const std::string saved = readFile(map);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply(map);
        const ToolRun run = checkMap();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find("maze/map.tmx: malformed: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.reasonPart), std::string::npos) << run.output;
        writeFile(map, saved);
    }
    // The map is whole again after the last round, so the missing tile picture is the only fault,
    // and it must be reported under its own path.
    fs::remove(dir_ / "maze/tiles.png");
    EXPECT_NE(checkMap().output.find("maze/tiles.png: missing"), std::string::npos);
}

}  // namespace
