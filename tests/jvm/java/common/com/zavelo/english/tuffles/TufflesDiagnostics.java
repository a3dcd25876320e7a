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

    public static native void nativeCallVoid(String method);
    public static native boolean nativeCallBool(String method);
    public static native void nativeCallString(String method, String text, int times);
    public static native void nativeCallKeyBack();
}
