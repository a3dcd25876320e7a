#pragma once
// A zip archive (an APK, a pack written by `tuffles-assets pack`) read through libzip: opened once,
// its directory indexed, each entry read whole. What a hostile archive may hold that no asset is (a
// name that leaves the archive, a name twice, a size no asset has or that its data cannot have, an
// encrypted entry, another compression than stored or deflated) is logged once and left out.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;

namespace engine {

class ZipArchive {
  public:
    // Null when the file is no zip archive libzip can read; `why` says what is wrong.
    static std::shared_ptr<ZipArchive> open(const std::string& path, std::string& why);
    // The same over bytes in memory, named `name` in the log.
    static std::shared_ptr<ZipArchive> openBytes(std::vector<uint8_t> bytes, const std::string& name,
                                                 std::string& why);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Whether an entry ("assets/main/bg.png"; "." and ".." resolved within the archive) is there.
    bool contains(const std::string& entry) const;
    // The entry's bytes, on any thread. Nothing when it is not there, or when its data is not what its
    // directory says (logged, and the entry is left out from then on).
    std::optional<std::vector<uint8_t>> read(const std::string& entry);
    // The names of the entries there to be read, sorted.
    std::vector<std::string> entryNames() const;

    // The entry name with "." and ".." resolved and doubled separators dropped; empty when a ".."
    // would climb out of the archive.
    static std::string normalName(const std::string& entry);

  private:
    struct Entry {
        uint64_t index = 0;
        uint64_t size = 0;
    };

    ZipArchive(zip* archive, std::string name, uint64_t archiveBytes, std::vector<uint8_t> bytes);
    void indexEntries();
    // Reads the entry whole into `bytes`; why it does not read as declared, or empty.
    std::string readEntry(const Entry& entry, std::vector<uint8_t>& bytes);
    void leaveOut(const std::string& entry, const std::string& why) const;

    // The index and libzip's handle apart: a look-up need not wait for a long read on another thread.
    mutable std::mutex indexMutex_;
    std::mutex readMutex_;
    zip* zip_ = nullptr;
    std::string name_;
    uint64_t archiveBytes_ = 0;
    std::vector<uint8_t> bytes_;  // the archive itself when it was opened from memory
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
