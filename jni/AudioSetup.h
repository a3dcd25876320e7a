#pragma once
// The library's sound on the device.
namespace tuffles::jni {

// Installs the OpenAL audio backend once, at the first surface report; without an output device the
// game goes on silent, its sounds still traced.
void prepareAudio();

}  // namespace tuffles::jni
