#include "PackArchive.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/ArchiveShelf.h"

namespace fs = std::filesystem;

namespace assetgen {
namespace {

// The extensions aapt stores as they are: their formats are compressed already. Fonts are stored
// too (aapt's -0 ttf, Gradle's noCompress "ttf"): a font is read whole on the main thread while the
// first scene that writes with it is built, and inflating one costs that scene change milliseconds.
constexpr std::array<std::string_view, 33> kStoredExtensions = {
    ".jpg",  ".jpeg", ".png",   ".gif", ".wav",   ".mp2", ".mp3", ".ogg",  ".aac", ".mpg", ".mpeg",
    ".mid",  ".midi", ".smf",   ".jet", ".rtttl", ".imy", ".xmf", ".mp4",  ".m4a", ".m4v", ".3gp",
    ".3gpp", ".3g2",  ".3gpp2", ".amr", ".awb",   ".wma", ".wmv", ".webm", ".mkv", ".ttf", ".otf"};
// 1980-01-01 00:00 in MS-DOS form, the date aapt gives every entry: the same pack gives the same bytes.
constexpr zip_uint16_t kDosDate = (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;

bool storedByExtension(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kStoredExtensions.begin(), kStoredExtensions.end(), extension) !=
           kStoredExtensions.end();
}

bool deflateShrinks(const std::string& bytes) {
    uLongf size = compressBound(bytes.size());
    std::vector<Bytef> out(size);
    return compress2(out.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(),
                     Z_BEST_COMPRESSION) == Z_OK &&
           size < bytes.size();
}

}  // namespace

bool writePackArchive(const fs::path& folder, const std::string& out, std::string& why) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), folder, ec));
    if (ec) {
        why = "cannot list " + folder.string() + ": " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    int code = 0;
    zip_t* archive = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        why = "cannot write " + out + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        return false;
    }
    // libzip reads the buffers when the archive is closed.
    std::vector<std::string> contents;
    contents.reserve(files.size());
    for (const fs::path& file : files) {
        std::ifstream in(folder / file, std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad()) {
            why = "cannot read " + (folder / file).string();
            zip_discard(archive);
            return false;
        }
        const std::string& bytes = contents.back();
        const std::string name = std::string(engine::ArchiveShelf::kPackFolder) + "/" + file.generic_string();
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, 0) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            why = name + ": " + zip_strerror(archive);
            zip_discard(archive);
            return false;
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        const bool stored = storedByExtension(file) || !deflateShrinks(bytes);
        zip_set_file_compression(archive, entry, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, Z_BEST_COMPRESSION);
        zip_file_set_dostime(archive, entry, kDosTime, kDosDate, 0);
    }
    if (zip_close(archive) != 0) {
        why = "cannot write " + out + ": " + zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

}  // namespace assetgen
