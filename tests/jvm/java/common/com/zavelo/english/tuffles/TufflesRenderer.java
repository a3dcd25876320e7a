package com.zavelo.english.tuffles;

/**
 * The host renderer's natives: on the device a GLSurfaceView.Renderer calls them on its GL thread
 * (nativeInit from onSurfaceChanged, nativeRender from onDrawFrame), the view forwards its touches and
 * the back key, and the activity its onPause/onResume. Touch positions are surface pixels, origin
 * top-left. Before the first nativeInit (in onSurfaceCreated) the renderer passes the APK
 * (getPackageResourcePath()), whose assets/ folder the library reads its pictures, sounds and maps
 * from.
 */
public final class TufflesRenderer {
    private TufflesRenderer() {}

    public static native void nativeSetApkPath(String path);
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
