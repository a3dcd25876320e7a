package com.zavelo.nativetools;

/** The host's side of the three native entry points of the library. */
public final class AndroidToolsForNative {
    private AndroidToolsForNative() {}

    /** The intro movie has ended (played, skipped or failed). */
    public static native void nativePlayMovieEnd();

    /** The user confirmed quitting in the dialog. */
    public static native void nativeCloseApp();

    /** The user cancelled the quit dialog. */
    public static native void nativeCancleCloseApp();
}
