#pragma once
// One writer per asset kind; each turns an asset's manifest entry into its files in the pack.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Manifest.h"

namespace assetgen {

// The pack folder being written; paths are relative to it, folders are made on demand.
class PackWriter {
  public:
    explicit PackWriter(std::filesystem::path root) : root_(std::move(root)) {}
    void write(const std::string& path, std::span<const uint8_t> bytes);
    void write(const std::string& path, std::string_view text);

  private:
    std::filesystem::path root_;
};

using AssetWriter = void (*)(const Asset& asset, PackWriter& pack);

// The writer of a kind, or null when the kind has none.
AssetWriter writerFor(const std::string& kind);

void writePicture(const Asset& asset, PackWriter& pack);
void writeAtlas(const Asset& asset, PackWriter& pack);
void writeSound(const Asset& asset, PackWriter& pack);
void writeMusic(const Asset& asset, PackWriter& pack);
void writeContent(const Asset& asset, PackWriter& pack);
void writeParticle(const Asset& asset, PackWriter& pack);
void writeArmature(const Asset& asset, PackWriter& pack);
void writeFont(const Asset& asset, PackWriter& pack);
void writeTileMap(const Asset& asset, PackWriter& pack);

// The atlas files themselves (plist in sprite-sheet format 2 plus its packed page), shared by the
// atlas and armature writers. The page must sit in the plist's folder, as packers write it.
void writeAtlasFiles(const std::string& plistPath, const std::string& texturePath,
                     const std::vector<FrameSpec>& frames, PackWriter& pack);

}  // namespace assetgen
