#pragma once
// The GL texture of each Texture2D, uploaded from its CPU pixels on first use and freed once the
// Texture2D is gone.
#include <GLES2/gl2.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;

class GlTextures {
  public:
    GlTextures();
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    // Uploads on a miss.
    GLuint handleFor(Texture2D* texture);
    // Nearest or bilinear filtering for the bound texture, changed only when it differs.
    void setNearest(Texture2D* texture, bool nearest);
    // Deletes the GL textures of Texture2Ds that have gone since the last call.
    void collectGarbage();
    // The context is gone: every handle died with it.
    void forgetAll();
    // Uploads again every texture still alive.
    void uploadAll();
    size_t size() const;

  private:
    struct Entry {
        Texture2D* texture;  // alive while the entry exists: its destructor removes the entry
        GLuint handle;
        bool nearest = false;
    };
    static GLuint upload(const Texture2D& texture);
    void textureDestroyed(uint64_t id);

    mutable std::mutex mutex_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<GLuint> orphans_;
    int listener_ = 0;
};

}  // namespace engine
