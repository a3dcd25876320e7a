#pragma once
// The zip archives that asset search paths name, each opened once. A search path names a folder
// inside an archive as "ARCHIVE!/FOLDER" ("/data/app/game.apk!/assets"), and a file in it has the
// full path "ARCHIVE!/FOLDER/NAME", which FileUtils reads like a path on disk.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/ZipArchive.h"

namespace engine {

class ArchiveShelf {
  public:
    static ArchiveShelf& instance();

    // Where an asset pack lies inside an APK, and inside a pack archive written as an APK lays it out.
    static constexpr const char* kPackFolder = "assets";

    // The search path of an asset pack given as a folder or as an archive (the pack in its "assets/").
    static std::string searchPathFor(const std::string& location);

    // Opens the archives the search paths name (keeping those open whose file is unchanged) and lets
    // the others go. An archive that cannot be read is logged, and its paths find nothing.
    void mount(const std::vector<std::string>& searchPaths);

    // Whether the search path names a folder inside an archive.
    bool isArchiveFolder(const std::string& searchPath) const;
    // The full path of the name in that folder, or empty when the archive does not hold it.
    std::string fullPathFor(const std::string& searchPath, const std::string& name) const;
    // Whether the full path names an entry of an open archive.
    bool holds(const std::string& fullPath) const;
    // The entry the full path names, on any thread; `inArchive` is false when the path is none of an
    // open archive's.
    std::optional<std::vector<uint8_t>> read(const std::string& fullPath, bool& inArchive) const;

  private:
    struct Mounted {
        std::shared_ptr<ZipArchive> archive;  // null: the file could not be read
        uintmax_t bytes = 0;
        std::filesystem::file_time_type written;
    };
    struct Folder {
        std::string archivePath;
        std::string prefix;  // the folder inside with its '/', or empty for the archive's top
    };

    // The archive a full path lies in, and the entry's name inside.
    std::shared_ptr<ZipArchive> archiveOf(const std::string& fullPath, std::string& entry) const;

    mutable std::mutex mutex_;
    std::map<std::string, Mounted> archives_;
    std::map<std::string, Folder> folders_;
};

}  // namespace engine
