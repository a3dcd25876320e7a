#pragma once
// Pictures loaded once by name and shared.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Texture2D.h"

namespace engine {

class TextureCache {
  public:
    static TextureCache& instance();
    // Loads through the search paths; a missing or malformed picture is reported and gives null.
    Texture2D* addImage(const std::string& fileName);
    Texture2D* textureForKey(const std::string& fileName) const;
    void addTexture(const std::string& key, RefPtr<Texture2D> texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return textures_.size(); }
    std::vector<std::string> keys() const;

  private:
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
