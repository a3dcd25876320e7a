/*
 * Decodes MPEG audio held in memory to 16-bit samples through mpg123. open() checks the first
 * bytes, limits the output formats, and hands mpg123 two callbacks that read and seek in a Source
 * holding the bytes. The decoder then owns both the Source and the handle. read() pulls frames
 * until the sound ends, and rewind() clears that end by seeking to the start.
 */
#include "Mp3Decoder.h"

#include <mpg123.h>

#include <cstring>

namespace engine {

namespace {

constexpr size_t kId3Bytes = 3;
constexpr uint8_t kFrameSyncHigh = 0xff;
// The top three bits of the second byte complete the 11-bit frame sync: 0xfb & 0xe0 is 0xe0 and
// passes, while 0x7b gives 0x60 and fails.
constexpr uint8_t kFrameSyncLowMask = 0xe0;

// One handle's session with mpg123, closed on every way out of open().
struct HandleDeleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

}  // namespace

bool Mp3Decoder::looksLikeMp3(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= kId3Bytes && std::memcmp(bytes.data(), "ID3", kId3Bytes) == 0)
        return true;
    return bytes.size() >= 2 && bytes[0] == kFrameSyncHigh &&
           (bytes[1] & kFrameSyncLowMask) == kFrameSyncLowMask;
}

// Copies at most what is left, so at the end it returns 0, which mpg123 takes as end of file.
ssize_t Mp3Decoder::readSource(void* source, void* out, size_t bytes) {
    auto* s = static_cast<Source*>(source);
    const size_t count = std::min(bytes, s->bytes.size() - s->at);
    std::memcpy(out, s->bytes.data() + s->at, count);
    s->at += count;
    return static_cast<ssize_t>(count);
}

off_t Mp3Decoder::seekSource(void* source, off_t offset, int whence) {
    auto* s = static_cast<Source*>(source);
    const auto size = static_cast<off_t>(s->bytes.size());
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(s->at) : size;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
        return -1;
    // Compares without adding first, so a huge offset cannot overflow. With 1000 bytes and the
    // position at 400, offsets from -400 to 600 pass; landing exactly on the size is allowed.
    if (offset < -base || offset > size - base)
        return -1;
    s->at = static_cast<size_t>(base + offset);
    return static_cast<off_t>(s->at);
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(std::vector<uint8_t> bytes, std::string& why) {
    // A function-local static rather than std::call_once, whose glibc form pulls the dynamic
    // loader's TLS lookup into libtuffles.so's link set.
    [[maybe_unused]] static const int initialised = mpg123_init();
    if (!looksLikeMp3(bytes)) {
        why = "not MPEG audio";
        return nullptr;
    }
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &error));
    if (!handle) {
        why = std::string("mpg123: ") + mpg123_plain_strerror(error);
        return nullptr;
    }
    // Signed 16 bits at the file's own rate and channels: what an OpenAL buffer takes.
    mpg123_param(handle.get(), MPG123_FLAGS, MPG123_QUIET, 0);
    // Drops every output format, then the loop allows only 16-bit samples at each supported rate,
    // so mpg123 cannot choose another encoding.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // On the heap because mpg123 keeps the raw pointer: the address stays the same when ownership
    // moves into the decoder.
    auto source = std::make_unique<Source>();
    source->bytes = std::move(bytes);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // The null cleanup callback leaves the Source to its unique_ptr. Asking for the format makes
    // mpg123 parse up to the first frame, so a file without a usable one fails here rather than in
    // read().
    if (mpg123_replace_reader_handle(handle.get(), readSource, seekSource, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle.get(), source.get()) != MPG123_OK ||
        mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || channels < 1 ||
        channels > kMaxChannels || encoding != MPG123_ENC_SIGNED_16) {
        why = std::string("MP3 cannot be decoded: ") + mpg123_strerror(handle.get());
        return nullptr;
    }
    return std::unique_ptr<Mp3Decoder>(
        new Mp3Decoder(std::move(source), handle.release(), static_cast<int>(rate), channels));
}

Mp3Decoder::Mp3Decoder(std::unique_ptr<Source> source, mpg123_handle* handle, int rate, int channels)
    : SoundDecoder(rate, channels), source_(std::move(source)), handle_(handle) {}

// Runs before the members are destroyed, so the handle is closed while the Source it reads from
// still exists.
Mp3Decoder::~Mp3Decoder() {
    HandleDeleter()(handle_);
}

size_t Mp3Decoder::read(int16_t* out, size_t frames) {
    // mpg123 counts bytes and callers count frames: a stereo frame is 4 bytes, so 1024 frames ask
    // for 4096.
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels());
    size_t filled = 0;
    while (!ended_ && filled < frames) {
        size_t done = 0;
        int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out) + filled * frameBytes,
                                 (frames - filled) * frameBytes, &done);
        // Counted before the result is examined, since a call that reports the end or an error may
        // still have delivered samples.
        filled += done / frameBytes;
        if (result == MPG123_NEW_FORMAT) {
            // A stream that changes its rate or channels half-way ends there: the buffers have one format.
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            // A new-format report with an unchanged rate and channel count is harmless, and the
            // loop goes on reading.
            mpg123_getformat(handle_, &rate, &channels, &encoding);
            ended_ = rate != this->rate() || channels != this->channels();
        } else if (result != MPG123_OK || done == 0) {
            ended_ = true;
        }
    }
    return filled;
}

bool Mp3Decoder::rewind() {
    // A failed seek leaves the decoder ended, so later reads return 0.
    ended_ = mpg123_seek(handle_, 0, SEEK_SET) < 0;
    return !ended_;
}

}  // namespace engine
