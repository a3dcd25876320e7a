#pragma once
// The engine's renderer on the host's renderer thread.
namespace tuffles::jni {

// Makes the GL ES 2 renderer and hands it to the director, once, when the calling thread has a GL
// context current (the host's renderer thread always has); without one the engine draws nothing.
void prepareRenderer();

}  // namespace tuffles::jni
