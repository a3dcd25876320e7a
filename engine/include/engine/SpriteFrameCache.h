#pragma once
// Named frames from sprite-sheet atlases (property list + picture), formats 0 to 3.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& instance();

    // Loads "name.plist" and the picture its metadata names (beside the plist). Loading the same
    // atlas again does nothing. A missing or malformed atlas is reported and adds no frame.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    // The same with the picture given.
    bool addSpriteFramesWithFile(const std::string& plistFile, const std::string& textureFile);
    // Removes the frames that the atlas added.
    void removeSpriteFramesFromFile(const std::string& plistFile);
    void removeSpriteFrames();
    bool isAtlasLoaded(const std::string& plistFile) const { return atlases_.count(plistFile) != 0; }
    // The atlases loaded now, in name order.
    std::vector<std::string> loadedAtlases() const {
        std::vector<std::string> names;
        for (const auto& atlas : atlases_) names.push_back(atlas.first);
        std::sort(names.begin(), names.end());
        return names;
    }
    // The frame names the atlas added (empty when it is not loaded).
    std::vector<std::string> frameNamesOf(const std::string& plistFile) const {
        auto it = atlases_.find(plistFile);
        return it == atlases_.end() ? std::vector<std::string>{} : it->second;
    }

    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);
    // Null when no loaded atlas has the frame (reported as missing).
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    size_t size() const { return frames_.size(); }

  private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::vector<std::string>> atlases_;
};

}  // namespace engine
