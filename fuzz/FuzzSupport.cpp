/*
 * Gives fuzz targets a private folder per process and puts files into it for the engine to load by
 * name. beginInput must run first for each input, because it empties the engine's caches;
 * otherwise an armature, frame or texture from the last input could answer for this one.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Armature.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace tuffles::fuzz {

namespace {

const std::filesystem::path& folder() {
    // The static's initializer runs once, on first use, so setup happens before any path is handed
    // out. The process id keeps parallel runs apart.
    static const std::filesystem::path path = [] {
        auto made = std::filesystem::temp_directory_path() / ("tuffles-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        engine::setLogEcho(false);
        engine::FileUtils::instance().setSearchPaths({made.string()});
        engine::FileUtils::instance().setWritablePath((made / "writable").string());
        return made;
    }();
    return path;
}

}  // namespace

void beginInput() {
    folder();
    engine::ArmatureDataManager::instance().clear();
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    engine::TextureCache::instance().removeAllTextures();
}

std::string writeAsset(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(folder() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return name;
}

std::string writeAsset(const std::string& name, std::string_view text) {
    return writeAsset(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string writePicture(const std::string& name, int width, int height) {
    // An existing file is kept whatever its size, so each name should stand for one size.
    if (std::filesystem::exists(folder() / name))
        return name;
    engine::Image picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(static_cast<size_t>(width) * height * 4, 0x80);
    auto png = engine::encodePng(picture);
    return writeAsset(name, png.data(), png.size());
}

}  // namespace tuffles::fuzz
