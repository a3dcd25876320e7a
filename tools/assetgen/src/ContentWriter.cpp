/*
 * Writes a content asset as a property list built from its "content" member; without that member
 * nothing is written.
 */
#include <stdexcept>

#include "PlistWriter.h"
#include "Writers.h"

namespace assetgen {

void writeContent(const Asset& asset, PackWriter& pack) {
    if (!asset.desc->HasMember("content"))
        throw std::runtime_error("needs \"content\"");
    pack.write(asset.path, plistXml((*asset.desc)["content"]));
}

}  // namespace assetgen
