#include "PreloadList.h"

#include "engine/FileUtils.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PackName.h"
#include "engine/TexturePreloader.h"

using namespace engine;

std::optional<PreloadPictures> readPreloadList(std::string_view text) {
    if (text.size() > kMaxPreloadListBytes) {
        log("preload list %s is %zu bytes, more than a list can be; nothing is decoded ahead",
            kPreloadListFile, text.size());
        return std::nullopt;
    }
    rapidjson::Document list;
    // Iterative: deeply nested brackets must not use up the main thread's stack.
    list.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (list.HasParseError() || !list.IsObject()) {
        log("preload list %s is malformed; nothing is decoded ahead", kPreloadListFile);
        return std::nullopt;
    }
    PreloadPictures pictures;
    // Member iterators, not a range over GetObject(): clang finds that loop's comparison ambiguous.
    for (auto entry = list.MemberBegin(); entry != list.MemberEnd(); ++entry) {
        // The first member of a name is the one looked up, as a JSON reader finds it.
        auto [slot, fresh] =
            pictures.try_emplace(std::string(entry->name.GetString(), entry->name.GetStringLength()));
        if (!fresh || !entry->value.IsArray())
            continue;
        for (const auto& item : entry->value.GetArray()) {
            if (!item.IsString())
                continue;
            std::string name(item.GetString(), item.GetStringLength());
            if (staysInPack({}, name, kPreloadListFile))
                slot->second.push_back(std::move(name));
        }
    }
    return pictures;
}

namespace {

// The list of the asset folder in use, read and parsed once: it is asked for at every scene change,
// in the frames that build scenes. Read again only when another folder's list is the one found.
const PreloadPictures* preloadList() {
    static std::string readFrom;
    static std::optional<PreloadPictures> list;
    std::string path = FileUtils::instance().fullPathFor(kPreloadListFile);
#ifdef TUFFLES_BUILT_PRELOAD_LIST
    if (path.empty())
        path = FileUtils::instance().fullPathFor(TUFFLES_BUILT_PRELOAD_LIST);
#endif
    if (path != readFrom) {
        readFrom = path;
        list.reset();
        if (path.empty())
            return nullptr;
        if (auto text = FileUtils::instance().readText(path))
            list = readPreloadList(*text);
        else
            log("preload list %s cannot be read; nothing is decoded ahead", path.c_str());
    }
    return list ? &*list : nullptr;
}

}  // namespace

std::vector<std::string> picturesToPreload(const std::string& key) {
    const PreloadPictures* list = preloadList();
    if (!list)
        return {};
    auto entry = list->find(key);
    return entry == list->end() ? std::vector<std::string>() : entry->second;
}

void preloadPicturesFor(const std::string& key) {
    TexturePreloader::instance().preload(picturesToPreload(key));
}
