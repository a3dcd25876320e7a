package com.zavelo.english.tuffles.test;

/** An off-screen GL ES 2 context current on the calling thread, as a GLSurfaceView's GL thread has. */
public final class TestGlContext {
    private TestGlContext() {}

    /** A new context with a surface of that many pixels, current on this thread. */
    public static native boolean make(int width, int height);
    /** The context goes, with everything made in it. */
    public static native void drop();
    /** A pixel of the surface, origin bottom-left, as 0xRRGGBBAA. */
    public static native int pixel(int x, int y);
    /** The first GL error since the last call, 0 for none. */
    public static native int error();
}
