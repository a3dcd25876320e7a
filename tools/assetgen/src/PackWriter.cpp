/*
 * Creates the files of the pack below its root folder, making folders as needed and replacing what
 * is there, and looks up which writer function generates a given asset kind.
 */
#include <fstream>
#include <stdexcept>

#include "Writers.h"

namespace assetgen {

void PackWriter::write(const std::string& path, std::span<const uint8_t> bytes) {
    const std::filesystem::path target = root_ / path;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one test reports an
    // unopenable target as well as a failed write.
    if (!out)
        throw std::runtime_error("cannot write " + target.string());
}

void PackWriter::write(const std::string& path, std::string_view text) {
    write(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

AssetWriter writerFor(const std::string& kind) {
    struct Entry {
        const char* kind;
        AssetWriter writer;
    };
    static const Entry kWriters[] = {
        {"picture", writePicture},   {"atlas", writeAtlas},     {"sound", writeSound},
        {"music", writeMusic},       {"content", writeContent}, {"particle", writeParticle},
        {"armature", writeArmature}, {"font", writeFont},       {"tilemap", writeTileMap},
    };
    for (const auto& entry : kWriters)
        if (kind == entry.kind)
            return entry.writer;
    // An unlisted kind yields null rather than an exception, so the result needs a test before it
    // is called.
    return nullptr;
}

}  // namespace assetgen
