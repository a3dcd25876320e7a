#include "PreloadList.h"

#include "engine/FileUtils.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/TexturePreloader.h"

using namespace engine;

std::string preloadKey(TargetScenes targetScene, int wayToInToLayer) {
    return std::to_string(static_cast<int>(targetScene)) + "/" + std::to_string(wayToInToLayer);
}

std::vector<std::string> picturesToPreload(const std::string& key) {
    std::vector<std::string> pictures;
    auto text = FileUtils::instance().readText(kPreloadListFile);
#ifdef TUFFLES_BUILT_PRELOAD_LIST
    if (!text)
        text = FileUtils::instance().readText(TUFFLES_BUILT_PRELOAD_LIST);
#endif
    if (!text)
        return pictures;
    rapidjson::Document doc;
    doc.Parse(text->c_str(), text->size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("preload list %s is malformed; nothing is decoded ahead", kPreloadListFile);
        return pictures;
    }
    const rapidjson::Value* list = json::arrayAt(doc, key);
    if (!list)
        return pictures;
    for (const auto& item : list->GetArray())
        if (item.IsString())
            pictures.emplace_back(item.GetString(), item.GetStringLength());
    return pictures;
}

void preloadPicturesFor(const std::string& key) {
    TexturePreloader::instance().preload(picturesToPreload(key));
}
