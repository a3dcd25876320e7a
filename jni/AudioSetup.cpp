/*
 * Opens an OpenAL backend and moves it into the shared audio engine, or logs why that failed.
 */
#include "AudioSetup.h"

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/OpenAlAudio.h"

namespace tuffles::jni {

void prepareAudio() {
    static bool tried = false;
    if (tried)
        return;
    // Set before the attempt, so a failed open is not retried by later calls.
    tried = true;
    std::string why;
    if (auto audio = engine::OpenAlAudio::open(why))
        engine::AudioEngine::instance().setBackend(std::move(audio));
    else
        engine::log("audio: no sound (%s)", why.c_str());
}

}  // namespace tuffles::jni
