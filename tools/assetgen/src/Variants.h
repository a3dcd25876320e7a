#pragma once
// How the variant pack stores a picture: the other encodings artists' tools save, spread over the
// files of a kind by their ordinal, always keeping the picture as its texture format allows.
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"
#include "engine/Image.h"

namespace assetgen {

struct StoredTexture {
    std::string path;            // the name it is written under
    std::vector<uint8_t> bytes;  // its file
    std::string pixelFormat;     // as packers name it in an atlas's metadata ("RGBA4444")
    bool premultiplied = false;  // colour multiplied by alpha (marked in the file)
};

// A picture the game names itself: the same name, in a PNG layout that fits it (or, for a
// ".pvr.ccz", a PVR pixel format).
StoredTexture storeNamedTexture(const Canvas& canvas, const std::string& path, int ordinal);

// A page reached only through the file naming it (an atlas plist, a map's tileset): it becomes
// "<stem>.pvr.ccz" beside the original name, in the PVR pixel format the ordinal picks (RGB565 only
// for a picture without transparency).
StoredTexture storeFreeTexture(const Canvas& canvas, const std::string& path, int ordinal);

}  // namespace assetgen
