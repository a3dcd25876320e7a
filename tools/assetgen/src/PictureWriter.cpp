/*
 * Writes two kinds of asset: a picture, painted as a labelled placeholder of the size the manifest
 * gives, and a font, copied byte for byte from a file on this machine.
 */
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Encode.h"
#include "Writers.h"

namespace assetgen {

void writePicture(const Asset& asset, PackWriter& pack) {
    const Size size = requireSize(*asset.desc, "size");
    const std::string label = captioned(baseName(asset.path), optionalString(*asset.desc, "caption", ""));
    const int openRows = openTopRows(*asset.desc, size);
    pack.write(asset.path,
               encodeTexture(paintPlaceholder(size.w, size.h, asset.path, label, openRows), asset.path));
}

void writeFont(const Asset& asset, PackWriter& pack) {
    const std::string source = requireString(*asset.desc, "source");
    std::ifstream in(source, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read font " + source + " (Debian package fonts-dejavu-core)");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pack.write(asset.path, bytes);
}

}  // namespace assetgen
