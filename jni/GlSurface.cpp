/*
 * Creates the renderer at most once, and only with an EGL context current; this code owns it, the
 * director gets a raw pointer.
 */
#include "GlSurface.h"

#include <EGL/egl.h>

#include <memory>

#include "engine/Director.h"
#include "engine/GLES2Renderer.h"

namespace tuffles::jni {

namespace {
std::unique_ptr<engine::GLES2Renderer> gRenderer;
}

void prepareRenderer() {
    if (gRenderer || eglGetCurrentContext() == EGL_NO_CONTEXT)
        return;
    gRenderer = std::make_unique<engine::GLES2Renderer>();
    engine::Director::getInstance()->setRenderer(gRenderer.get());
}

}  // namespace tuffles::jni
