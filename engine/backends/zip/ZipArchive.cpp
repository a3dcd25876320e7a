#include "engine/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Deflate turns at most 2 bits into a 258-byte match: an entry that declares more than that from its
// compressed size lies about one of them (the mark of a zip bomb). The slack covers tiny streams.
constexpr uint64_t kDeflateMostRatio = 1032;
constexpr uint64_t kDeflateSlack = 1032;

std::string zipError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Why a name from the directory is no asset's name, or empty when it is one. Only names that could
// stand for a file of the pack are taken: no absolute path, no "..", no Windows separator (which some
// tools read as a folder), no control character.
std::string nameProblem(std::string_view name) {
    if (name.empty())
        return "it has no name";
    if (name.front() == '/')
        return "its name is an absolute path";
    constexpr unsigned char kDelete = 0x7f;
    for (unsigned char c : name) {
        if (c == '\\')
            return "its name holds a backslash";
        if (c < 0x20 || c == kDelete)
            return "its name holds a control character";
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..")
            return "its name climbs out of the archive";
        start = end + 1;
    }
    return {};
}

// Why the sizes the directory declares cannot be an asset's, or empty when they can.
std::string sizeProblem(const zip_stat_t& st, uint64_t archiveBytes) {
    if (st.size > FileUtils::kMaxFileBytes)
        return "it declares " + std::to_string(st.size) + " bytes, more than any asset may be (" +
               std::to_string(FileUtils::kMaxFileBytes) + ")";
    if (st.comp_size > archiveBytes)
        return "it declares " + std::to_string(st.comp_size) +
               " compressed bytes, more than the archive holds";
    if (st.comp_method == ZIP_CM_STORE && st.comp_size != st.size)
        return "it is stored, yet declares " + std::to_string(st.comp_size) + " bytes in the archive for " +
               std::to_string(st.size);
    if (st.comp_method == ZIP_CM_DEFLATE && st.size > st.comp_size * kDeflateMostRatio + kDeflateSlack)
        return "it declares " + std::to_string(st.size) + " bytes from " + std::to_string(st.comp_size) +
               " deflated, more than deflate can give";
    return {};
}

// A name from the directory as a log line may hold it: control characters shown as '?', and cut
// short (a name may run to 64 KiB).
std::string printable(const std::string& name) {
    constexpr size_t kLongest = 200;
    constexpr unsigned char kDelete = 0x7f;
    std::string shown = name.substr(0, kLongest);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == kDelete)
            c = '?';
    return name.size() > kLongest ? shown + "..." : shown;
}

}  // namespace

std::string ZipArchive::normalName(const std::string& entry) {
    std::vector<std::string_view> parts;
    std::string_view rest(entry);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (parts.empty())
                return {};
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string name;
    for (std::string_view part : parts) {
        if (!name.empty())
            name += '/';
        name += part;
    }
    return name;
}

std::shared_ptr<ZipArchive> ZipArchive::open(const std::string& path, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = "it is no file";
        return nullptr;
    }
    const uint64_t bytes = std::filesystem::file_size(path, ec);
    int code = 0;
    zip* archive = ec ? nullptr : zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        why = ec ? ec.message() : zipError(code);
        return nullptr;
    }
    return std::shared_ptr<ZipArchive>(new ZipArchive(archive, path, bytes, {}));
}

std::shared_ptr<ZipArchive> ZipArchive::openBytes(std::vector<uint8_t> bytes, const std::string& name,
                                                  std::string& why) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        why = zip_error_strerror(&error);
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    const uint64_t size = bytes.size();
    // The source reads the vector's buffer, which moves with the vector.
    return std::shared_ptr<ZipArchive>(new ZipArchive(archive, name, size, std::move(bytes)));
}

ZipArchive::ZipArchive(zip* archive, std::string name, uint64_t archiveBytes, std::vector<uint8_t> bytes)
    : zip_(archive), name_(std::move(name)), archiveBytes_(archiveBytes), bytes_(std::move(bytes)) {
    indexEntries();
}

ZipArchive::~ZipArchive() {
    zip_discard(zip_);
}

void ZipArchive::leaveOut(const std::string& entry, const std::string& why) const {
    log("archive %s: %s left out: %s", name_.c_str(), printable(entry).c_str(), why.c_str());
}

void ZipArchive::indexEntries() {
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    std::set<std::string> twice;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(zip_, index, 0, &st) != 0) {
            leaveOut("entry " + std::to_string(index), zip_strerror(zip_));
            continue;
        }
        constexpr zip_uint64_t kNeeded =
            ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
        if ((st.valid & kNeeded) != kNeeded) {
            leaveOut("entry " + std::to_string(index), "its directory record is incomplete");
            continue;
        }
        const std::string raw = st.name;
        const bool folder = !raw.empty() && raw.back() == '/';
        // A folder's own record holds nothing.
        if (folder && st.size == 0)
            continue;
        std::string why = folder ? "a folder's record holds data" : nameProblem(raw);
        if (why.empty() && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            why = "it is encrypted";
        if (why.empty() && st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
            why = "its compression (method " + std::to_string(st.comp_method) +
                  ") is neither stored nor deflated";
        if (why.empty())
            why = sizeProblem(st, archiveBytes_);
        const std::string name = why.empty() ? normalName(raw) : std::string();
        if (why.empty() && name.empty())
            why = "its name names no file";
        if (!why.empty()) {
            leaveOut(raw, why);
            continue;
        }
        if (!entries_.emplace(name, Entry{index, st.size}).second)
            twice.insert(name);
    }
    // Readers differ on which of two entries of one name they take: neither is.
    for (const std::string& name : twice) {
        entries_.erase(name);
        leaveOut(name, "the archive holds more than one entry of that name");
    }
}

bool ZipArchive::contains(const std::string& entry) const {
    std::lock_guard lock(indexMutex_);
    return entries_.count(normalName(entry)) != 0;
}

std::vector<std::string> ZipArchive::entryNames() const {
    std::lock_guard lock(indexMutex_);
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<uint8_t>> ZipArchive::read(const std::string& entry) {
    const std::string name = normalName(entry);
    Entry found;
    {
        std::lock_guard lock(indexMutex_);
        auto it = entries_.find(name);
        if (it == entries_.end())
            return std::nullopt;
        found = it->second;
    }
    std::string why;
    std::vector<uint8_t> bytes;
    {
        std::lock_guard lock(readMutex_);
        why = readEntry(found, bytes);
    }
    if (!why.empty()) {
        std::lock_guard lock(indexMutex_);
        // Another thread may have found the same fault first: one log line.
        if (entries_.erase(name) != 0)
            leaveOut(name, why);
        return std::nullopt;
    }
    return bytes;
}

std::string ZipArchive::readEntry(const Entry& entry, std::vector<uint8_t>& bytes) {
    zip_file_t* file = zip_fopen_index(zip_, entry.index, 0);
    if (!file)
        return std::string("it cannot be opened: ") + zip_strerror(zip_);
    const uint64_t size = entry.size;
    // One byte beyond the declared size tells data that runs longer. libzip reports a wrong check
    // sum (or a short entry) only at the read after the data, so that read must find the end.
    bytes.resize(size + 1);
    zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    if (got >= 0 && static_cast<uint64_t>(got) <= size) {
        const zip_int64_t after = zip_fread(file, bytes.data() + got, 1);
        got = after < 0 ? after : got + after;
    }
    std::string why;
    if (got < 0)
        why = std::string("its data does not read: ") + zip_file_strerror(file);
    else if (static_cast<uint64_t>(got) != size)
        why = "it holds " + std::string(static_cast<uint64_t>(got) > size ? "more" : "fewer") +
              " bytes than the " + std::to_string(size) + " it declares";
    zip_fclose(file);
    bytes.resize(size);
    return why;
}

}  // namespace engine
