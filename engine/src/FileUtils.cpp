/*
 * Turns asset names into full paths and reads what is behind them, from plain folders or from
 * archives mounted on ArchiveShelf. Search paths are tried in the order given and the first hit
 * wins; the shelf is mounted again whenever that list changes. Reading by name runs from readText
 * or readFile through fullPathFor to readPath, which works on a path already found. A name that is
 * not found gives an empty path, and a failed read gives nullopt.
 */
#include "engine/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/ArchiveShelf.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Folders are kept as full paths: a full path handed back by fullPathFor is then never taken for a
// name to look up again below the search paths.
std::string fullFolder(const std::string& folder) {
    std::error_code ec;
    if (folder.empty() || folder.front() == '/')
        return folder;
    fs::path full = fs::absolute(folder, ec);
    // The path is tidied as text, without following links: with /home/game as the current folder,
    // "data/../assets" becomes "/home/game/assets". If the current folder cannot be determined,
    // the name is kept as given.
    return ec ? folder : full.lexically_normal().string();
}

// Whether a file found below a search path stays below it once symlinks are followed.
bool staysBelow(const fs::path& file, const std::string& folder) {
    std::error_code ec;
    // canonical follows symlinks and needs the file to exist. A path it cannot resolve counts as
    // outside the folder.
    fs::path realFile = fs::canonical(file, ec);
    if (ec)
        return false;
    fs::path realFolder = fs::canonical(folder, ec);
    if (ec)
        return false;
    // Compares whole path components, not characters. For the folder /a/assets, the file
    // /a/assets/x.png uses up the folder's components and passes, while /a/assets2/x.png differs
    // at the second component and fails.
    auto [folderEnd, fileAt] =
        std::mismatch(realFolder.begin(), realFolder.end(), realFile.begin(), realFile.end());
    return folderEnd == realFolder.end();
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    for (std::string& path : paths) path = fullFolder(path);
    searchPaths_ = std::move(paths);
    // Mounted after the paths are made full, so the shelf gets the same strings that fullPathFor
    // later asks it about.
    ArchiveShelf::instance().mount(searchPaths_);
}

void FileUtils::addSearchPath(const std::string& path) {
    searchPaths_.push_back(fullFolder(path));
    ArchiveShelf::instance().mount(searchPaths_);
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    if (name.empty())
        return {};
    std::error_code ec;
    // A full path found before ("game.apk!/assets/main/bg.png") stands for itself.
    const ArchiveShelf& archives = ArchiveShelf::instance();
    if (archives.holds(name))
        return name;
    // A full path is not looked up below the search paths: it is either a regular file itself or
    // not found.
    if (name.front() == '/')
        return fs::is_regular_file(name, ec) ? name : std::string();
    for (const auto& dir : searchPaths_) {
        if (archives.isArchiveFolder(dir)) {
            if (std::string path = archives.fullPathFor(dir, name); !path.empty())
                return path;
            // An archive is not a directory on disk, so a miss in it moves on to the next search
            // path instead of trying the file system.
            continue;
        }
        fs::path candidate = fs::path(dir) / name;
        if (!fs::is_regular_file(candidate, ec))
            continue;
        if (staysBelow(candidate, dir))
            return candidate.string();
        log("%s leads out of the asset folder %s: not read", name.c_str(), dir.c_str());
        // Ends the search: a file of the same name in a later search path is not used in place of
        // the one refused here.
        return {};
    }
    return {};
}

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& name) const {
    std::string path = fullPathFor(name);
    if (path.empty())
        return std::nullopt;
    return readPath(path);
}

std::optional<std::vector<uint8_t>> FileUtils::readPath(const std::string& path) {
    bool inArchive = false;
    // inArchive tells a path that belongs to an archive from one that does not. If it is set, even
    // an empty entry is the final answer and the disk is not tried.
    auto entry = ArchiveShelf::instance().read(path, inArchive);
    if (inArchive)
        return entry;
    // Only regular files: opening a pipe or a device put where an asset should be would wait forever.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    // Opening at the end lets tellg give the size before anything is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    // One read of the whole file: pictures run to megabytes.
    std::streamoff size = in.tellg();
    if (size < 0)
        return std::nullopt;
    // Checked before the buffer is allocated, and after the test for a negative size, which this
    // cast would turn into a huge number.
    if (static_cast<uint64_t>(size) > kMaxFileBytes) {
        log("%s is %lld bytes, more than any asset may be (%llu): left unread", path.c_str(),
            static_cast<long long>(size), static_cast<unsigned long long>(kMaxFileBytes));
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // An empty file passes this read of zero bytes and comes back as an empty vector, which
    // callers can tell from the nullopt of a failure.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> FileUtils::readText(const std::string& name) const {
    auto bytes = readFile(name);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Accepts a single name with no folder part. Two dots in a row are refused anywhere, so "a..b"
// fails as well as "..".
bool FileUtils::isPlainName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    constexpr unsigned char kDelete = 0x7f;
    // The bytes are taken as unsigned so that those of UTF-8 letters, 0x80 and up, pass; as signed
    // chars they would be negative and fall below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == kDelete || c == '/' || c == '\\')
            return false;
    return true;
}

void FileUtils::setWritablePath(std::string path) {
    path = fullFolder(path);
    // The closing slash lets a file name be appended directly. An empty path stays empty rather
    // than becoming the root folder.
    if (!path.empty() && path.back() != '/')
        path += '/';
    std::error_code ec;
    fs::create_directories(path, ec);
    writablePath_ = std::move(path);
}

}  // namespace engine
