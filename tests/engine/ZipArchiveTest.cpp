// Assets read from zip archives through the search paths: entries stored and deflated come back byte
// for byte; a hostile archive's bad entries are each logged once and left out, its good ones still
// read, and a directory that cannot be read leaves the whole archive out.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Harness.h"
#include "engine/ArchiveShelf.h"
#include "engine/FileUtils.h"
#include "engine/ZipArchive.h"

using namespace engine;
using tuffles::testing::Harness;
using tuffles::testing::TempDir;

namespace {

// The method numbers are those of the zip format, written as they are into each record.
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
// In a 32-bit size field this value sends the reader to the zip64 extra field for the real size.
constexpr uint32_t kNoZip64 = 0xffffffffu;

std::string deflateRaw(const std::string& data) {
    z_stream s{};
    // Negative window bits give a raw deflate stream, without zlib's header and trailer, which is
    // the form a zip entry holds.
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is large enough for the worst case, so a single deflate call with Z_FINISH
    // completes the stream.
    std::string out(deflateBound(&s, data.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // Cuts the buffer from the bound down to what was written. Empty input still leaves a few
    // bytes, as even an empty stream needs an end marker.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// One entry as a zip writer would put it, with each field of the directory open to a lie.
struct ZipEntry {
    // With the defaults the entry is honest: an unset size or check sum is worked out from the
    // data in zipBytes. A test sets only the field it wants to be false.
    ZipEntry(std::string entryName, std::string bytes, uint16_t how = kStored,
             std::optional<uint64_t> declared = std::nullopt, std::optional<uint32_t> checkSum = std::nullopt,
             bool sizesInZip64 = false)
        : name(std::move(entryName)),
          data(std::move(bytes)),
          method(how),
          declaredSize(declared),
          crc(checkSum),
          zip64(sizesInZip64) {}
    // Written byte for byte, so a name may hold "..", a leading slash, a backslash or a newline.
    std::string name;
    std::string data;
    uint16_t method;
    std::optional<uint64_t> declaredSize;  // the uncompressed size the directory states
    std::optional<uint32_t> crc;
    bool zip64;  // sizes in a zip64 extra field
};

// Low byte first, as zip requires, whatever the byte order of the machine: 0x0102 becomes 02 01.
// The wider writers build on this one and keep the order.
void put16(std::string& out, uint16_t v) {
    out += char(v & 0xff);
    out += char(v >> 8);
}
void put32(std::string& out, uint32_t v) {
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}
void put64(std::string& out, uint64_t v) {
    put32(out, uint32_t(v & 0xffffffffu));
    put32(out, uint32_t(v >> 32));
}

// A whole archive: local records, the central directory, its end record.
std::string zipBytes(const std::vector<ZipEntry>& entries) {
    std::string out, directory;
    for (const ZipEntry& e : entries) {
        // Only method 8 is compressed. An entry with another number, such as 12, carries its plain
        // bytes under that label.
        const std::string stored = e.method == kDeflated ? deflateRaw(e.data) : e.data;
        // The check sum covers the uncompressed bytes, so it is taken from e.data and not from
        // what is stored.
        const uint32_t crc =
            e.crc.value_or(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), e.data.size()));
        // A false size goes into both the local record and the directory, so the two agree with
        // each other and only the data contradicts them.
        const uint64_t size = e.declaredSize.value_or(e.data.size());
        std::string extra;
        if (e.zip64) {
            // Tag 1 and a length of 16, then two 64-bit sizes. The uncompressed size comes first
            // here, the reverse of the order in the record itself.
            put16(extra, 1);
            put16(extra, 16);
            put64(extra, size);
            put64(extra, stored.size());
        }
        // Local and central records share this run of fields. The central one differs in its
        // signature and in one more 16-bit field ahead of the rest; its remaining fields are added
        // after the call.
        auto record = [&](std::string& to, bool central) {
            put32(to, central ? 0x02014b50 : 0x04034b50);
            if (central)
                put16(to, 45);
            // Version 4.5 of the format, the one that brought in zip64.
            put16(to, 45);
            put16(to, 0);
            put16(to, e.method);
            put16(to, 0);
            put16(to, 0x21);  // 1980-01-01, as aapt writes
            put32(to, crc);
            // Compressed size first, then uncompressed. With zip64 both give way to the marker.
            put32(to, e.zip64 ? kNoZip64 : uint32_t(stored.size()));
            put32(to, e.zip64 ? kNoZip64 : uint32_t(size));
            put16(to, uint16_t(e.name.size()));
            put16(to, uint16_t(extra.size()));
        };
        // Taken before the local record is appended, because the directory must point at that
        // record's first byte.
        const auto offset = uint32_t(out.size());
        record(out, false);
        out += e.name + extra + stored;
        record(directory, true);
        // These fields exist only in the central record: comment length, disk number, and internal
        // and external attributes, all zero. They must precede the name, so the name is appended
        // after the offset.
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += e.name + extra;
    }
    // Also read before appending, so that it marks where the directory begins.
    const auto directoryOffset = uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count is written twice, once for this disk and once for the whole archive. Both are
    // equal, as there is a single disk.
    put16(out, uint16_t(entries.size()));
    put16(out, uint16_t(entries.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, directoryOffset);
    // A zero comment length ends the archive, which makes the end record exactly 22 bytes. The
    // tests that cut archives short rely on that.
    put16(out, 0);
    return out;
}

const std::string kPlist =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>apple</string>"
    "<string>ball</string></array></plist>";
// The explicit length is needed because the text holds zero bytes, at the first of which a plain
// literal would end.
const std::string kPicture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR picture bytes", 29);

// Gives the texts of the traced log events that contain the part, in traced order; the list is
// empty when none do.
std::vector<std::string> logLines(const Harness& h, const std::string& part) {
    std::vector<std::string> lines;
    for (const auto* e : h.events("log"))
        if (e->str("text").find(part) != std::string::npos)
            lines.push_back(e->str("text"));
    return lines;
}

TEST(ZipArchive, StoredAndDeflatedEntriesReadByteForByteThroughTheSearchPath) {
    Harness h;
    TempDir dir;
    // Equal bytes deflate to a few hundred, so this honest entry comes close to the highest ratio
    // deflate can reach and must still be accepted.
    const std::string big(200000, 'x');
    const std::string apk = dir.write("game.apk", zipBytes({{"AndroidManifest.xml", "manifest", kDeflated},
                                                            {"assets/main/bg.png", kPicture},
                                                            {"assets/iPad/list.plist", kPlist, kDeflated},
                                                            {"assets/iPad/big.plist", big, kDeflated},
                                                            {"assets/empty.plist", "", kDeflated}}));
    FileUtils& files = FileUtils::instance();
    files.setSearchPaths({ArchiveShelf::searchPathFor(apk)});
    struct Case {
        const char* name;
        const std::string& bytes;
    } cases[] = {{"main/bg.png", kPicture}, {"iPad/list.plist", kPlist}, {"iPad/big.plist", big}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string full = files.fullPathFor(c.name);
        EXPECT_EQ(full, apk + "!/assets/" + c.name);
        auto bytes = FileUtils::readPath(full);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.bytes);
        EXPECT_EQ(files.readText(full), c.bytes) << "a full path found before is read as it is";
    }
    auto empty = files.readFile("empty.plist");
    // An empty entry is a successful read of no bytes, which has to stay distinct from a file that
    // was not found.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // Dot segments are resolved within the search path, so this spelling reaches the same entry as
    // the plain one.
    EXPECT_EQ(files.fullPathFor("iPad/../main/./bg.png"), apk + "!/assets/main/bg.png");
    // The manifest does exist in the archive, one level above assets, so only the limit at the
    // search path's root can make this empty.
    EXPECT_TRUE(files.fullPathFor("../AndroidManifest.xml").empty()) << "the rest of the APK is not an asset";
    EXPECT_TRUE(files.fullPathFor("iPad").empty()) << "a folder is no file";
    EXPECT_TRUE(files.fullPathFor("none.png").empty());
    // Failed look-ups are ordinary and must not be logged as trouble with the archive.
    EXPECT_TRUE(logLines(h, "archive").empty()) << h.traceText();
}

TEST(ZipArchive, TheArchiveIsOpenedOnceWhileItsFileStaysTheSame) {
    Harness h;
    TempDir dir;
    // A wrong check sum shows only when the data is read, not when the archive is opened. That
    // makes it a probe: whether the entry is still left out tells whether the archive was opened
    // again.
    const std::string apk =
        dir.write("game.apk", zipBytes({{"assets/a.plist", kPlist, kStored, std::nullopt, 1234u}}));
    FileUtils& files = FileUtils::instance();
    files.setSearchPaths({ArchiveShelf::searchPathFor(apk)});
    EXPECT_FALSE(files.readFile("a.plist")) << "its check sum is wrong";
    // The entry stays left out while the archive stays open: opened again, it would be back.
    files.setSearchPaths({dir.path(), ArchiveShelf::searchPathFor(apk)});
    EXPECT_TRUE(files.fullPathFor("a.plist").empty());
    EXPECT_EQ(logLines(h, "a.plist left out").size(), 1u) << h.traceText();
    // The content stays the same; a later modification time is enough to count as a change.
    std::filesystem::last_write_time(apk, std::filesystem::last_write_time(apk) + std::chrono::seconds(1));
    files.setSearchPaths({ArchiveShelf::searchPathFor(apk)});
    // Only the path is asked for, since a read would fail the check sum again.
    EXPECT_FALSE(files.fullPathFor("a.plist").empty()) << "a changed file is opened afresh";
}

// Each hostile entry beside a good one: one log line naming it, the entry left out, the good one read.
TEST(ZipArchive, EveryHostileEntryIsLoggedOnceAndLeftOut) {
    // Eight megabytes of zeros deflate to about 8 KB. Deflate gives at most about 1032 bytes for
    // each one, so the 60 MB declared in one case below is impossible on its face, while the 1000
    // declared in another is exceeded only on inflating.
    const std::string bomb(8u << 20, '\0');
    struct Case {
        const char* what;
        // A list, because a duplicate name takes two entries to show.
        std::vector<ZipEntry> hostile;
        const char* asked;  // the name the game would ask for
        // A part of the expected log line, enough to tell one reason for refusal from another.
        const char* logged;
    } cases[] = {
        {"a name that climbs out",
         {{"assets/../../etc/passwd.plist", kPlist}},
         "../../etc/passwd.plist",
         "climbs out of the archive"},
        {"an absolute name", {{"/assets/abs.plist", kPlist}}, "/assets/abs.plist", "absolute path"},
        {"a Windows separator", {{"assets\\win.plist", kPlist}}, "win.plist", "backslash"},
        {"two entries of one name",
         {{"assets/twice.plist", kPlist}, {"assets/twice.plist", "<plist><array/></plist>"}},
         "twice.plist",
         "more than one entry of that name"},
        {"a 4 GB declared entry",
         {{"assets/huge.png", kPicture, kStored, 4ull << 30, {}, true}},
         "huge.png",
         "more than any asset may be"},
        {"a stored entry larger than its data",
         {{"assets/liar.png", kPicture, kStored, 100000}},
         "liar.png",
         "is stored, yet declares"},
        {"a deflated entry that inflates beyond its size",
         {{"assets/more.plist", kPlist, kDeflated, 20}},
         "more.plist",
         "more bytes than the 20"},
        {"a deflated entry that inflates short of its size",
         {{"assets/fewer.plist", kPlist, kDeflated, 500}},
         "fewer.plist",
         "fewer bytes than the 500"},
        {"a zip bomb declared small",
         {{"assets/bomb.plist", bomb, kDeflated, 1000}},
         "bomb.plist",
         "more bytes than the 1000"},
        {"a zip bomb declared beyond what deflate gives",
         {{"assets/ratio.plist", bomb, kDeflated, 60ull << 20}},
         "ratio.plist",
         "more than deflate can give"},
        {"data that fails its check sum",
         {{"assets/crc.plist", kPlist, kDeflated, std::nullopt, 42u}},
         "crc.plist",
         "does not read"},
        {"another compression",
         {{"assets/other.plist", kPlist, 12}},
         "other.plist",
         "neither stored nor deflated"},
        {"a folder's record with data",
         {{"assets/folder.plist/", kPlist}},
         "folder.plist",
         "a folder's record"},
        {"a control character",
         {{"assets/line\nbreak.plist", kPlist}},
         "line\nbreak.plist",
         "assets/line?break.plist left out: its name holds a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness and folder for each case, so the count of log lines below starts from
        // nothing.
        Harness h;
        TempDir dir;
        std::vector<ZipEntry> entries = c.hostile;
        // The good entry comes last, so the reader has to get past the hostile ones to find it.
        entries.push_back({"assets/good.plist", kPlist, kDeflated});
        const std::string apk = dir.write("game.apk", zipBytes(entries));
        FileUtils& files = FileUtils::instance();
        files.setSearchPaths({ArchiveShelf::searchPathFor(apk)});
        // Two rounds, each asking by name and by full path, make four attempts that may add up to
        // one log line only.
        for (int again = 0; again < 2; ++again) {
            EXPECT_FALSE(files.readFile(c.asked));
            EXPECT_FALSE(FileUtils::readPath(apk + "!/assets/" + c.asked));
        }
        EXPECT_EQ(files.readText("good.plist"), kPlist);
        const auto lines = logLines(h, "archive " + apk);
        // Asserted rather than expected because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << h.traceText();
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
}

TEST(ZipArchive, ADirectoryThatCannotBeReadLeavesTheArchiveOut) {
    // The last 22 bytes are the end record. Cutting 30 therefore removes it along with the final 8
    // bytes of the directory, and keeping only those 22 leaves an end record whose offset and size
    // refer to bytes that are gone.
    const std::string whole =
        zipBytes({{"assets/main/bg.png", kPicture}, {"assets/a.plist", kPlist, kDeflated}});
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a truncated central directory", whole.substr(0, whole.size() - 30)},
        {"the end record alone", whole.substr(whole.size() - 22)},
        {"no zip at all", kPlist},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        TempDir dir;
        const std::string apk = dir.write("game.apk", c.bytes);
        FileUtils::instance().setSearchPaths({ArchiveShelf::searchPathFor(apk)});
        EXPECT_TRUE(FileUtils::instance().fullPathFor("main/bg.png").empty());
        EXPECT_FALSE(FileUtils::readPath(apk + "!/assets/main/bg.png"));
        // Two look-ups have failed by now, one by name and one by full path, yet the archive is
        // reported once.
        EXPECT_EQ(logLines(h, "archive " + apk).size(), 1u) << h.traceText();
        std::string why;
        // Opening the archive directly, past the search paths, shows that a failure also hands its
        // reason back to the caller.
        EXPECT_FALSE(ZipArchive::open(apk, why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
