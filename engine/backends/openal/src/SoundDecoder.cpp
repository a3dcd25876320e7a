/*
 * Picks the decoder from the first bytes of the sound, trying WAV before MP3; empty or unknown
 * input gives null, with the reason in why.
 */
#include "engine/SoundDecoder.h"

#include "Mp3Decoder.h"
#include "WavDecoder.h"

namespace engine {

std::unique_ptr<SoundDecoder> SoundDecoder::open(std::vector<uint8_t> bytes, std::string& why) {
    if (bytes.empty()) {
        why = "sound file is empty";
        return nullptr;
    }
    if (WavDecoder::looksLikeWav(bytes))
        return WavDecoder::open(std::move(bytes), why);
    if (Mp3Decoder::looksLikeMp3(bytes))
        return Mp3Decoder::open(std::move(bytes), why);
    why = "not a sound (neither WAV nor MP3)";
    return nullptr;
}

}  // namespace engine
