// Natives of com.zavelo.english.tuffles.test.TestGlContext: an off-screen GL ES 2 context made current
// on the calling thread, as a GLSurfaceView has one current on its GL thread, and dropped again as
// Android drops it when the app goes to the background. Mesa's surfaceless platform needs no display.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

namespace {

EGLDisplay gDisplay = EGL_NO_DISPLAY;
EGLContext gContext = EGL_NO_CONTEXT;
EGLSurface gSurface = EGL_NO_SURFACE;

EGLDisplay display() {
    if (gDisplay != EGL_NO_DISPLAY)
        return gDisplay;
    auto platformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay d = platformDisplay
                       ? platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                       : eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr))
        return EGL_NO_DISPLAY;
    gDisplay = d;
    return d;
}

}  // namespace

extern "C" {

// A new context with a width × height pixel surface, current on this thread; false when none can be made.
JNIEXPORT jboolean JNICALL Java_com_zavelo_english_tuffles_test_TestGlContext_make(JNIEnv*, jclass,
                                                                                   jint width, jint height) {
    EGLDisplay d = display();
    if (d == EGL_NO_DISPLAY || gContext != EGL_NO_CONTEXT)
        return JNI_FALSE;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(d, configAttributes, &config, 1, &count) || count < 1 ||
        !eglBindAPI(EGL_OPENGL_ES_API))
        return JNI_FALSE;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    gContext = eglCreateContext(d, config, EGL_NO_CONTEXT, contextAttributes);
    gSurface = eglCreatePbufferSurface(d, config, surfaceAttributes);
    if (gContext == EGL_NO_CONTEXT || gSurface == EGL_NO_SURFACE ||
        !eglMakeCurrent(d, gSurface, gSurface, gContext))
        return JNI_FALSE;
    return JNI_TRUE;
}

// The context and everything in it are gone.
JNIEXPORT void JNICALL Java_com_zavelo_english_tuffles_test_TestGlContext_drop(JNIEnv*, jclass) {
    if (gContext == EGL_NO_CONTEXT)
        return;
    eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(gDisplay, gSurface);
    eglDestroyContext(gDisplay, gContext);
    gContext = EGL_NO_CONTEXT;
    gSurface = EGL_NO_SURFACE;
}

// The RGBA colour of a pixel of the surface (origin bottom-left) as 0xRRGGBBAA.
JNIEXPORT jint JNICALL Java_com_zavelo_english_tuffles_test_TestGlContext_pixel(JNIEnv*, jclass, jint x,
                                                                                jint y) {
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return static_cast<jint>((rgba[0] << 24) | (rgba[1] << 16) | (rgba[2] << 8) | rgba[3]);
}

// The first GL error since the last call, 0 for none.
JNIEXPORT jint JNICALL Java_com_zavelo_english_tuffles_test_TestGlContext_error(JNIEnv*, jclass) {
    return static_cast<jint>(glGetError());
}

}  // extern "C"
