// Property lists: the XML reader and every value accessor the game uses.
#include "engine/Plist.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    auto root = engine::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size), why);
    if (!root)
        return 0;
    // Only the root's direct items are visited, and each one present goes through all the
    // accessors whatever its type, so mismatched conversions and strings that are no rectangle or
    // point are exercised too.
    for (size_t i = 0; i < root->size(); ++i) {
        const engine::PlistValue* item = root->at(i);
        if (!item)
            continue;
        (void)item->asInt(0);
        (void)item->asReal(0);
        (void)item->asString("");
        (void)engine::parsePlistRect(item->asString(""));
        (void)engine::parsePlistPoint(item->asString(""));
    }
    (void)engine::writePlist(*root);
    return 0;
}
