/*
 * Repeats each audio call on two backends, one after the other, so that both get the same calls in
 * the same order with the same arguments. Each method wraps its call in a small lambda and hands
 * it to both(), which runs it on first_ and then on second_. An exception from the first would
 * keep the second from being called.
 */
#include "AudioTee.h"

namespace tuffles {

using engine::AudioBackend;

void AudioTee::playMusic(const std::string& path, bool loop) {
    both([&](AudioBackend& b) { b.playMusic(path, loop); });
}
void AudioTee::stopMusic() {
    both([](AudioBackend& b) { b.stopMusic(); });
}
void AudioTee::pauseMusic() {
    both([](AudioBackend& b) { b.pauseMusic(); });
}
void AudioTee::resumeMusic() {
    both([](AudioBackend& b) { b.resumeMusic(); });
}
void AudioTee::setMusicVolume(float volume) {
    both([&](AudioBackend& b) { b.setMusicVolume(volume); });
}
void AudioTee::preloadMusic(const std::string& path) {
    both([&](AudioBackend& b) { b.preloadMusic(path); });
}
// The caller's id goes to both unchanged, so a later stopEffect(id) names the same effect in each.
void AudioTee::playEffect(unsigned id, const std::string& path, bool loop) {
    both([&](AudioBackend& b) { b.playEffect(id, path, loop); });
}
void AudioTee::stopEffect(unsigned id) {
    both([&](AudioBackend& b) { b.stopEffect(id); });
}
void AudioTee::stopAllEffects() {
    both([](AudioBackend& b) { b.stopAllEffects(); });
}
void AudioTee::preloadEffect(const std::string& path) {
    both([&](AudioBackend& b) { b.preloadEffect(path); });
}
void AudioTee::unloadEffect(const std::string& path) {
    both([&](AudioBackend& b) { b.unloadEffect(path); });
}
void AudioTee::beginFrame(double seconds) {
    both([&](AudioBackend& b) { b.beginFrame(seconds); });
}
void AudioTee::pauseDevice() {
    both([](AudioBackend& b) { b.pauseDevice(); });
}
void AudioTee::resumeDevice() {
    both([](AudioBackend& b) { b.resumeDevice(); });
}

}  // namespace tuffles
