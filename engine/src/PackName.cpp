/*
 * Decides whether a file name written inside an asset still points into the asset pack once it is
 * joined to the asset's folder. The check works on text alone: folder and name are walked part by
 * part while a level count is kept, and FileUtils is asked just for its search paths. staysInPack
 * gives the same answer and logs a refusal.
 */
#include "engine/PackName.h"

#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Folder levels below the pack's root, or -1 once ".." has climbed above it.
class Depth {
  public:
    void walk(std::string_view path) {
        size_t start = 0;
        // Stops for good at -1: "a/../../b" counts 1, 0, -1, and the final "b" must not lift it
        // back to 0.
        while (start <= path.size() && levels_ >= 0) {
            size_t end = path.find('/', start);
            if (end == std::string_view::npos)
                end = path.size();
            step(path.substr(start, end - start));
            start = end + 1;
        }
    }
    bool inside() const { return levels_ >= 0; }

  private:
    void step(std::string_view part) {
        if (part.empty() || part == ".")
            return;
        levels_ += part == ".." ? -1 : 1;
    }
    int levels_ = 0;
};

bool isAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

// The part of a full folder path below the search path that holds it.
std::string_view belowSearchPath(std::string_view folder) {
    for (const std::string& root : FileUtils::instance().searchPaths()) {
        std::string_view dir = root;
        while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
        // The slash test keeps root "/data/res" from claiming "/data/res2/a".
        if (folder.size() > dir.size() && folder.substr(0, dir.size()) == dir && folder[dir.size()] == '/')
            return folder.substr(dir.size() + 1);
    }
    return {};
}

}  // namespace

bool isInsidePack(std::string_view folder, std::string_view name) {
    // C file functions stop at a NUL, so the name opened would differ from the one checked here.
    if (isAbsolute(name) || name.find('\0') != std::string_view::npos)
        return false;
    // One count runs through both: from "ui", "../a.png" goes 1, 0, 1 and stays in, while
    // "../../a.png" reaches -1.
    Depth depth;
    depth.walk(isAbsolute(folder) ? belowSearchPath(folder) : folder);
    depth.walk(name);
    return depth.inside();
}

bool staysInPack(std::string_view folder, std::string_view name, std::string_view namedIn) {
    const bool inside = isInsidePack(folder, name);
    if (!inside)
        log("%.*s names %.*s, outside the asset pack: not read", static_cast<int>(namedIn.size()),
            namedIn.data(), static_cast<int>(name.size()), name.data());
    return inside;
}

}  // namespace engine
