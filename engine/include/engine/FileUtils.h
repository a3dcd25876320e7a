#pragma once
// Asset look-up through search paths, and the writable folder.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& instance();

    // Folders searched in order for a relative asset name ("crocs_laji1.mp3",
    // "iPad/Tuffle/lion/image/s33lionList.plist"); a folder inside a zip archive is written
    // "ARCHIVE!/FOLDER" ("game.apk!/assets"). An absolute name is used as it is.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The full path of an existing file ("ARCHIVE!/FOLDER/NAME" inside an archive), or empty when it
    // is found nowhere. The reads below take either kind.
    std::string fullPathFor(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathFor(name).empty(); }

    // Larger than any picture, sound or list of the game by far: such a file is not read into memory.
    static constexpr uint64_t kMaxFileBytes = 64ull << 20;

    // The whole file, or nothing when it is missing or unreadable (callers report that) or larger
    // than kMaxFileBytes (logged here, as the caller cannot tell why).
    [[nodiscard]] std::optional<std::vector<uint8_t>> readFile(const std::string& name) const;
    [[nodiscard]] std::optional<std::string> readText(const std::string& name) const;
    // The whole file at a full path, on any thread.
    [[nodiscard]] static std::optional<std::vector<uint8_t>> readPath(const std::string& path);

    // Whether a name read from content may stand for one part of a file name ("apple" in
    // "pic/%s.png"): not empty, no folder separator, no "..", no control character.
    static bool isPlainName(const std::string& name);

    // Where the game may write (ends with '/'); created on demand.
    void setWritablePath(std::string path);
    const std::string& writablePath() const { return writablePath_; }

  private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
