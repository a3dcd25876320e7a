#include "PreloadList.h"

#include <optional>

#include "engine/FileUtils.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/TexturePreloader.h"

using namespace engine;

namespace {

// The list of the asset folder in use, read and parsed once: it is asked for at every scene change,
// in the frames that build scenes. Read again only when another folder's list is the one found.
const rapidjson::Document* preloadList() {
    static std::string readFrom;
    static rapidjson::Document list;
    static bool usable = false;
    std::string path = FileUtils::instance().fullPathFor(kPreloadListFile);
#ifdef TUFFLES_BUILT_PRELOAD_LIST
    if (path.empty())
        path = FileUtils::instance().fullPathFor(TUFFLES_BUILT_PRELOAD_LIST);
#endif
    if (path != readFrom) {
        readFrom = path;
        usable = false;
        if (auto text = path.empty() ? std::nullopt : FileUtils::instance().readText(path)) {
            list.Parse(text->c_str(), text->size());
            usable = !list.HasParseError() && list.IsObject();
            if (!usable)
                log("preload list %s is malformed; nothing is decoded ahead", kPreloadListFile);
        }
    }
    return usable ? &list : nullptr;
}

}  // namespace

std::vector<std::string> picturesToPreload(const std::string& key) {
    std::vector<std::string> pictures;
    const rapidjson::Document* doc = preloadList();
    const rapidjson::Value* entry = doc ? json::arrayAt(*doc, key) : nullptr;
    if (!entry)
        return pictures;
    for (const auto& item : entry->GetArray())
        if (item.IsString())
            pictures.emplace_back(item.GetString(), item.GetStringLength());
    return pictures;
}

void preloadPicturesFor(const std::string& key) {
    TexturePreloader::instance().preload(picturesToPreload(key));
}
