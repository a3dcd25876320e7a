package com.zavelo.english.tuffles;

/** The library seen from outside, for host tests: its trace, its start-up state, the call shapes. */
public final class TufflesDiagnostics {
    private TufflesDiagnostics() {}

    /** Writes the trace (JSON Lines) to the file; null or "" stops it. */
    public static native boolean nativeTraceTo(String path);
    /** The class of the running scene, or null. */
    public static native String nativeRunningScene();
    /** Whether the movie controller waits for the movie's end. */
    public static native boolean nativeMoviePending();
    public static native boolean nativeDirectorPaused();
    public static native boolean nativeDirectorAnimating();
    public static native boolean nativeDirectorEnded();

    /** The asset folder and the writable folder (on a device they come with the app's package). */
    public static native void nativeUseFolders(String assets, String writable);
    /** That many frames of exactly one frame interval each: play in virtual time. */
    public static native void nativeFrames(int count);
    /**
     * The world box {x, y, width, height} in design points of the first visible node of the running
     * scene with the tag (-1: any) showing the frame (null: any), or null.
     */
    public static native float[] nativeBoxOf(int tag, String frame);

    public static native void nativeCallVoid(String method);
    public static native boolean nativeCallBool(String method);
    public static native void nativeCallString(String method, String text, int times);
    public static native void nativeCallKeyBack();
}
