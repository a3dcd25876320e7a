package com.zavelo.english.tuffles;

/**
 * The natives of libtuffles.so that the host's renderer calls, all on the GLSurfaceView's GL thread
 * (the engine's main thread). The host loads the library once, before any of them:
 *
 * <pre>
 *   static { System.loadLibrary("tuffles"); }   // after loading the libraries the APK carries
 *                                               // beside it (android/README.md), if any
 * </pre>
 *
 * and calls, in this order:
 *
 * <ol>
 *   <li>{@code onSurfaceCreated}: {@link #nativeSetApkPath(String)} with the activity's
 *       {@code getPackageResourcePath()}, so the assets are read from the APK's {@code assets/};
 *   <li>{@code onSurfaceChanged}: {@link #nativeInit(int, int)} with the surface's size (the first
 *       call launches the game; a later one, after the GL context was recreated, reloads what the
 *       renderer holds);
 *   <li>{@code onDrawFrame}: {@link #nativeRender()}, once a frame.
 * </ol>
 *
 * The view forwards its touches (surface pixels, origin top-left, by pointer id) and the back key,
 * the activity its {@code onPause}/{@code onResume}. The host's own side of the bridge (movie, quit
 * dialog, analytics, more-apps page) is the activity's methods the library calls through JNI, and
 * com.zavelo.nativetools.AndroidToolsForNative for the answers.
 */
public final class TufflesRenderer {
    private TufflesRenderer() {}

    /** The path of the installed APK ({@code Context.getPackageResourcePath()}); before nativeInit. */
    public static native void nativeSetApkPath(String apkPath);

    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesCancel(int id, float x, float y);
    public static native void nativeKeyBack();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
