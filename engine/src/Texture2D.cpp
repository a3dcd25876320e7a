/*
 * Holds decoded pictures as reference-counted textures and caches them by file name. A request is
 * served from the cache, then from TexturePreloader, and only then by decoding on the spot;
 * whatever is found is stored for next time. Each texture carries a unique id, and its destruction
 * announces that id to the registered listeners. The preloader's worker also creates textures, so
 * the id counter is atomic and the listener registry is locked, while the cache's own map has no
 * lock.
 */
#include "engine/Texture2D.h"

#include <atomic>
#include <map>
#include <mutex>

#include "engine/FileUtils.h"
#include "engine/TextureCache.h"
#include "engine/TexturePreloader.h"
#include "engine/Trace.h"

namespace engine {

namespace {
std::atomic<uint64_t> gNextTextureId{1};

struct DestroyedListeners {
    std::mutex mutex;
    std::map<int, Texture2D::DestroyedListener> listeners;
    int next = 1;
};

// An empty image, or one whose byte count does not match its size, counts as not opaque; the size
// check also keeps the loop inside the buffer. ANDing the alphas leaves 255 only if each one is
// 255: a single 254 clears a bit for good.
bool everyPixelOpaque(const Image& image) {
    if (image.width <= 0 || image.height <= 0)
        return false;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    if (image.rgba.size() != rowBytes * static_cast<size_t>(image.height))
        return false;
    for (size_t row = 0; row < image.rgba.size(); row += rowBytes) {
        // A whole row at a time: the inner loop has no early exit, so it runs at memory speed.
        uint8_t alpha = 255;
        for (size_t i = row + 3; i < row + rowBytes; i += 4) alpha &= image.rgba[i];
        if (alpha != 255)
            return false;
    }
    return true;
}

// Never destroyed: textures held by other singletons still go during static destruction.
DestroyedListeners& destroyedListeners() {
    static auto* registry = new DestroyedListeners;
    return *registry;
}
}  // namespace

// opaque_ is computed from image_, not from the emptied parameter, so image_ has to be declared
// before opaque_ in the class.
Texture2D::Texture2D(Image image, std::string key)
    : image_(std::move(image)),
      key_(std::move(key)),
      id_(gNextTextureId++),
      opaque_(everyPixelOpaque(image_)) {}

// Listeners run under the registry lock, on whichever thread drops the last reference. A listener
// must not add or remove listeners or destroy a texture, since each of those takes the same lock.
Texture2D::~Texture2D() {
    auto& registry = destroyedListeners();
    std::lock_guard lock(registry.mutex);
    for (auto& [handle, listener] : registry.listeners) listener(id_);
}

int Texture2D::addDestroyedListener(DestroyedListener listener) {
    auto& registry = destroyedListeners();
    std::lock_guard lock(registry.mutex);
    int handle = registry.next++;
    registry.listeners.emplace(handle, std::move(listener));
    return handle;
}

void Texture2D::removeDestroyedListener(int handle) {
    auto& registry = destroyedListeners();
    std::lock_guard lock(registry.mutex);
    registry.listeners.erase(handle);
}

RefPtr<Texture2D> Texture2D::createWithImage(Image image, std::string key) {
    return RefPtr<Texture2D>(new Texture2D(std::move(image), std::move(key)));
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

// The cache owns the result, so the pointer holds only while the entry or another reference does.
// Failures are not remembered: the next call tries again.
Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (auto it = textures_.find(fileName); it != textures_.end())
        return it->second.get();
    std::string fullPath = FileUtils::instance().fullPathFor(fileName);
    if (fullPath.empty()) {
        reportMissing(fileName, "picture not found");
        return nullptr;
    }
    // This waits if the worker is decoding this very picture, and gives null if it was not
    // preloaded or could not be used.
    RefPtr<Texture2D> texture = TexturePreloader::instance().take(fileName, fullPath);
    if (!texture) {
        auto image = loadImage(fileName);
        if (!image)
            return nullptr;
        texture = Texture2D::createWithImage(std::move(*image), fileName);
    }
    Texture2D* raw = texture.get();
    textures_[fileName] = std::move(texture);
    return raw;
}

Texture2D* TextureCache::textureForKey(const std::string& fileName) const {
    auto it = textures_.find(fileName);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& key, RefPtr<Texture2D> texture) {
    if (texture)
        textures_[key] = std::move(texture);
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the cache's own reference. Pictures held by the preloader count as used.
    std::erase_if(textures_, [](const auto& kv) { return kv.second->referenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    // Otherwise the next addImage could get back a texture the preloader had kept.
    TexturePreloader::instance().clear();
}

std::vector<std::string> TextureCache::keys() const {
    std::vector<std::string> out;
    for (auto& kv : textures_) out.push_back(kv.first);
    return out;
}

}  // namespace engine
