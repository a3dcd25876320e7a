#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Encode.h"
#include "Variants.h"
#include "Writers.h"

namespace assetgen {

void writePicture(const Asset& asset, PackWriter& pack) {
    const Size size = requireSize(*asset.desc, "size");
    const std::string label = captioned(baseName(asset.path), optionalString(*asset.desc, "caption", ""));
    const int openRows = openTopRows(*asset.desc, size);
    const Canvas picture = paintPlaceholder(size.w, size.h, asset.path, label, openRows);
    if (pack.variants())
        pack.write(asset.path, storeNamedTexture(picture, asset.path, pack.nextOrdinal("picture")).bytes);
    else
        pack.write(asset.path, encodeTexture(picture, asset.path));
}

void writeFont(const Asset& asset, PackWriter& pack) {
    const std::string source = requireString(*asset.desc, "source");
    std::ifstream in(source, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read font " + source + " (Debian package fonts-dejavu-core)");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pack.write(asset.path, bytes);
    // The variant pack also carries the font under the names the game's labels ask for, as a studio
    // drops its own TrueType files in; the same outlines keep the labels' pictures.
    if (pack.variants() && asset.desc->HasMember("variantNames") && (*asset.desc)["variantNames"].IsArray())
        for (const auto& name : (*asset.desc)["variantNames"].GetArray())
            if (name.IsString())
                pack.write(name.GetString(), bytes);
}

}  // namespace assetgen
