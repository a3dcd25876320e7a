/*
 * Keeps one GL texture per engine texture id, made lazily from CPU pixels, in the packed 16-bit
 * layout where the stored format has one and as RGBA8888 otherwise. Drawing code asks for a
 * handle, binds it and then sets its filter. A destroyed texture only moves its handle to an
 * orphan list, which a later collection deletes through GL. After a context loss, the handles are
 * forgotten first and the surviving entries uploaded again. One mutex guards the entries and the
 * orphans.
 */
#include "GlTextures.h"

#include <vector>

#include "engine/Texture2D.h"

namespace engine {

namespace {

struct PackedUpload {
    PvrPixelFormat format;
    GLenum glFormat;
    GLenum glType;
    // The widths in a row add up to 16, and a 0 leaves that channel out of the word.
    int bits[4];  // r, g, b, a, high bits first
};

// The 16-bit layouts GL ES 2 takes as they are: a texture stored in one is uploaded in it, at half
// the memory of RGBA8888 and with the same pixels.
constexpr PackedUpload kPackedUploads[] = {
    {PvrPixelFormat::RGBA4444, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, {4, 4, 4, 4}},
    {PvrPixelFormat::RGBA5551, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, {5, 5, 5, 1}},
    {PvrPixelFormat::RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {5, 6, 5, 0}},
};

const PackedUpload* packedUploadFor(PvrPixelFormat format) {
    for (const auto& p : kPackedUploads)
        if (p.format == format)
            return &p;
    return nullptr;
}

// Fills the word from its top bit down in r, g, b, a order. For 5, 6, 5, 0 the shifts are 11, 5
// and 0, and alpha is skipped.
std::vector<uint16_t> packPixels(const Image& image, const PackedUpload& layout) {
    const size_t count = static_cast<size_t>(image.width) * image.height;
    std::vector<uint16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t word = 0;
        int shift = 16;
        for (int c = 0; c < 4; ++c) {
            const int bits = layout.bits[c];
            if (bits == 0)
                continue;
            shift -= bits;
            const uint32_t maxv = (1u << bits) - 1;
            // Scales 0..255 to 0..maxv, rounding to nearest: 128 in 5 bits gives (128 * 31 + 127)
            // / 255 = 16, and 255 gives 31.
            word |= ((uint32_t{image.rgba[i * 4 + c]} * maxv + 127) / 255) << shift;
        }
        out[i] = static_cast<uint16_t>(word);
    }
    return out;
}

}  // namespace

GlTextures::GlTextures() {
    listener_ = Texture2D::addDestroyedListener([this](uint64_t id) { textureDestroyed(id); });
}

GlTextures::~GlTextures() {
    // The listener goes first, since it captures this and must not run on a dying object. The
    // deletes below need the GL context current.
    Texture2D::removeDestroyedListener(listener_);
    collectGarbage();
    for (auto& [id, entry] : entries_)
        if (entry.handle)
            glDeleteTextures(1, &entry.handle);
}

// Leaves the new texture bound and linearly filtered, which is the state a fresh Entry records. An
// empty image yields 0, so its entry stays without a handle and is tried again on the next
// request.
GLuint GlTextures::upload(const Texture2D& texture) {
    const Image& image = texture.image();
    if (image.width <= 0 || image.height <= 0)
        return 0;
    GLuint handle = 0;
    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    // Pictures of any size: GL ES 2 allows non-power-of-two textures only unrepeated and unmipmapped.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top row first, so texture coordinate v counts from the top row.
    if (const PackedUpload* packed = packedUploadFor(image.storedFormat);
        packed && image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4) {
        const std::vector<uint16_t> words = packPixels(image, *packed);
        // Rows of 16-bit words are tightly packed: a row 3 pixels wide takes 6 bytes, which an
        // alignment of 4 would round up to 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(packed->glFormat), image.width, image.height, 0,
                     packed->glFormat, packed->glType, words.data());
        return handle;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    return handle;
}

GLuint GlTextures::handleFor(Texture2D* texture) {
    std::lock_guard lock(mutex_);
    // An existing entry is left as it is. Its handle may still be 0 after forgetAll() or an empty
    // image, and then the upload runs again.
    auto [it, added] = entries_.try_emplace(texture->id(), Entry{texture, 0, false});
    if (it->second.handle == 0)
        it->second.handle = upload(*texture);
    return it->second.handle;
}

void GlTextures::setNearest(Texture2D* texture, bool nearest) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(texture->id());
    if (it == entries_.end() || it->second.handle == 0 || it->second.nearest == nearest)
        return;
    GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    // GL applies this to whatever texture is bound, so the caller must have bound this one
    // beforehand.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    it->second.nearest = nearest;
}

void GlTextures::textureDestroyed(uint64_t id) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end())
        return;
    // GL calls wait for the drawing code: this can run wherever the last reference went.
    if (it->second.handle)
        orphans_.push_back(it->second.handle);
    entries_.erase(it);
}

void GlTextures::collectGarbage() {
    std::vector<GLuint> orphans;
    {
        // The lock covers only the swap, so a thread destroying a texture does not wait for the GL
        // delete.
        std::lock_guard lock(mutex_);
        orphans.swap(orphans_);
    }
    if (!orphans.empty())
        glDeleteTextures(static_cast<GLsizei>(orphans.size()), orphans.data());
}

void GlTextures::forgetAll() {
    std::lock_guard lock(mutex_);
    // These names belonged to the lost context; deleting them later could hit new textures that
    // were given the same numbers.
    orphans_.clear();
    for (auto& [id, entry] : entries_) {
        entry.handle = 0;
        // A new upload starts out linear, so a stale true here would make setNearest() skip the
        // change.
        entry.nearest = false;
    }
}

void GlTextures::uploadAll() {
    std::lock_guard lock(mutex_);
    for (auto& [id, entry] : entries_)
        if (entry.handle == 0)
            entry.handle = upload(*entry.texture);
}

size_t GlTextures::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace engine
