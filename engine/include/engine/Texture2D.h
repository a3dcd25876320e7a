#pragma once
// A picture in memory. The pixels stay on the CPU side so that a lost drawing context can upload
// them again; the renderer keeps its own handle per texture.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace engine {

class Texture2D : public Ref {
  public:
    static RefPtr<Texture2D> createWithImage(Image image, std::string key);
    ~Texture2D() override;

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    Size getContentSize() const { return Size(float(image_.width), float(image_.height)); }
    const Image& image() const { return image_; }
    // No pixel lets anything behind it show through (every alpha is 255): renderers may draw it
    // without blending.
    bool isOpaque() const { return opaque_; }
    // The name it was loaded under ("iPad/LoadingLayer/loading.png"), or a made-up one.
    const std::string& key() const { return key_; }
    // A number unique to this texture in the process, for renderers to key their uploads.
    uint64_t id() const { return id_; }

    // Renderers hear of every texture that goes (by id), to free what they uploaded for it.
    using DestroyedListener = std::function<void(uint64_t id)>;
    static int addDestroyedListener(DestroyedListener listener);
    static void removeDestroyedListener(int handle);

  private:
    Texture2D(Image image, std::string key);
    Image image_;
    std::string key_;
    uint64_t id_;
    bool opaque_;
};

}  // namespace engine
