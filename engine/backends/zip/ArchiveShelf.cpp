/*
 * Lets assets inside zip archives be found and read through path strings. Mounting turns the
 * search paths into two tables, one of open archives and one of folders that refer to them by
 * archive path. A lookup joins a folder and a name into a full path, and reading later splits such
 * a path again by matching it against the open archives. One mutex guards both tables, while the
 * reading of entries runs outside it.
 */
#include "engine/ArchiveShelf.h"

#include <string_view>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr std::string_view kSeparator = "!/";

// The archive and the folder inside that a search path names, or nothing for a path on disk: the part
// before a "!/" must be a file.
std::optional<std::pair<std::string, std::string>> splitSearchPath(const std::string& path) {
    std::error_code ec;
    // A "!/" may belong to a folder's name, so each one is tried from the left. In
    // "/data/a!/b.zip!/assets", "/data/a" is no file, and the second try gives "/data/a!/b.zip"
    // and "assets".
    for (size_t at = path.find(kSeparator); at != std::string::npos; at = path.find(kSeparator, at + 1)) {
        std::string archive = path.substr(0, at);
        if (fs::is_regular_file(archive, ec))
            return std::make_pair(std::move(archive), path.substr(at + kSeparator.size()));
    }
    return std::nullopt;
}

}  // namespace

ArchiveShelf& ArchiveShelf::instance() {
    static ArchiveShelf shelf;
    return shelf;
}

std::string ArchiveShelf::searchPathFor(const std::string& location) {
    std::error_code ec;
    if (!fs::is_regular_file(location, ec))
        return location;
    // Absolute, so that the full paths of its entries mean the same from any working folder.
    return fs::absolute(location, ec).lexically_normal().string() + std::string(kSeparator) + kPackFolder;
}

// Builds both tables aside and swaps them in at the end, so lookups on other threads see the old
// set or the new one, never a mixture, and do not wait while archives are opened.
void ArchiveShelf::mount(const std::vector<std::string>& searchPaths) {
    std::map<std::string, Mounted> archives;
    std::map<std::string, Folder> folders;
    for (const std::string& path : searchPaths) {
        auto split = splitSearchPath(path);
        if (!split)
            continue;
        auto& [archivePath, folder] = *split;
        // The trailing '/' lets an entry's name be appended directly: "assets/" and "./assets"
        // both become the prefix "assets/".
        std::string prefix = ZipArchive::normalName(folder);
        if (!prefix.empty())
            prefix += '/';
        folders[path] = Folder{archivePath, prefix};
        // Several search paths may name folders of one archive; they share a single open archive.
        if (archives.count(archivePath))
            continue;
        std::error_code ec;
        Mounted mounted{nullptr, fs::file_size(archivePath, ec), fs::last_write_time(archivePath, ec)};
        {
            std::lock_guard lock(mutex_);
            auto it = archives_.find(archivePath);
            // Reused only if size and write time both match. An archive that failed to open is
            // stored as null, so the next mount tries it again.
            if (it != archives_.end() && it->second.bytes == mounted.bytes &&
                it->second.written == mounted.written)
                mounted.archive = it->second.archive;
        }
        if (!mounted.archive) {
            std::string why;
            mounted.archive = ZipArchive::open(archivePath, why);
            if (!mounted.archive)
                log("archive %s cannot be read: %s", archivePath.c_str(), why.c_str());
        }
        archives.emplace(archivePath, std::move(mounted));
    }
    std::lock_guard lock(mutex_);
    archives_ = std::move(archives);
    folders_ = std::move(folders);
}

bool ArchiveShelf::isArchiveFolder(const std::string& searchPath) const {
    std::lock_guard lock(mutex_);
    return folders_.count(searchPath) != 0;
}

std::string ArchiveShelf::fullPathFor(const std::string& searchPath, const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto folder = folders_.find(searchPath);
    if (folder == folders_.end())
        return {};
    auto mounted = archives_.find(folder->second.archivePath);
    if (mounted == archives_.end() || !mounted->second.archive)
        return {};
    // Resolved within the folder: a ".." cannot reach the rest of the archive.
    const std::string inFolder = ZipArchive::normalName(name);
    // Empty also when the name climbs above the folder: "ui/../a.png" becomes "a.png", but
    // "../a.png" finds nothing.
    if (inFolder.empty())
        return {};
    const std::string entry = folder->second.prefix + inFolder;
    if (!mounted->second.archive->contains(entry))
        return {};
    return mounted->first + std::string(kSeparator) + entry;
}

std::shared_ptr<ZipArchive> ArchiveShelf::archiveOf(const std::string& fullPath, std::string& entry) const {
    std::lock_guard lock(mutex_);
    for (const auto& [path, mounted] : archives_) {
        // Requiring the separator right after the archive's path keeps "/g/a.zip" from claiming
        // "/g/a.zip.old!/x", and the strict size test refuses a path with no entry after it.
        if (fullPath.size() > path.size() + kSeparator.size() &&
            fullPath.compare(0, path.size(), path) == 0 &&
            fullPath.compare(path.size(), kSeparator.size(), kSeparator) == 0) {
            entry = fullPath.substr(path.size() + kSeparator.size());
            // The shared pointer keeps the archive open for the caller even if a mount drops it
            // from the table meanwhile. It is null for an archive that could not be read.
            return mounted.archive;
        }
    }
    return nullptr;
}

bool ArchiveShelf::holds(const std::string& fullPath) const {
    std::string entry;
    auto archive = archiveOf(fullPath, entry);
    return archive && archive->contains(entry);
}

std::optional<std::vector<uint8_t>> ArchiveShelf::read(const std::string& fullPath, bool& inArchive) const {
    std::string entry;
    auto archive = archiveOf(fullPath, entry);
    // Separates two empty answers: true means that the archive is open but gave no data for the
    // entry, false that no open archive matches the path.
    inArchive = archive != nullptr;
    if (!archive)
        return std::nullopt;
    return archive->read(entry);
}

}  // namespace engine
