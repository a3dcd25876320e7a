#pragma once
// One writer per asset kind; each turns an asset's manifest entry into its files in the pack.
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Manifest.h"

namespace assetgen {

// The pack folder being written; paths are relative to it, folders are made on demand.
class PackWriter {
  public:
    // `variants`: every file is written the other ways artists' tools write its kind (see
    // Variants.h), under the same names and showing the same pictures.
    explicit PackWriter(std::filesystem::path root, bool variants = false)
        : root_(std::move(root)), variants_(variants) {}
    void write(const std::string& path, std::span<const uint8_t> bytes);
    void write(const std::string& path, std::string_view text);

    bool variants() const { return variants_; }
    // 0, 1, 2, … for the files of one kind in the order they are written, so the variants of a
    // kind spread over its files the same way every run.
    int nextOrdinal(const std::string& kind) { return ordinals_[kind]++; }

  private:
    std::filesystem::path root_;
    bool variants_;
    std::map<std::string, int> ordinals_;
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
void writeVariantTileMap(const Asset& asset, PackWriter& pack);

// Whether a variant pack may give an atlas page another name (a ".pvr.ccz" beside it): only when
// the game reaches the page through its plist alone.
enum class PageName { Fixed, Free };

// The atlas files themselves (plist in sprite-sheet format 2 plus its packed page), shared by the
// atlas and armature writers. The page must sit in the plist's folder, as packers write it.
void writeAtlasFiles(const std::string& plistPath, const std::string& texturePath,
                     const std::vector<FrameSpec>& frames, PackWriter& pack,
                     PageName pageName = PageName::Fixed);
// The same as a packer with its options on writes it: formats 0–3, rotated and trimmed frames,
// padding and extruded edges, pages of other sizes and pixel formats.
void writeVariantAtlasFiles(const std::string& plistPath, const std::string& texturePath,
                            const std::vector<FrameSpec>& frames, PackWriter& pack, PageName pageName);

}  // namespace assetgen
