#include <stdexcept>

#include "PlistWriter.h"
#include "Writers.h"

namespace assetgen {

void writeContent(const Asset& asset, PackWriter& pack) {
    if (!asset.spec->HasMember("content"))
        throw std::runtime_error("needs \"content\"");
    pack.write(asset.path, plistXml((*asset.spec)["content"]));
}

}  // namespace assetgen
