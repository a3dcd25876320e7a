#pragma once
// Everything the host does to the library, in the host's words: the renderer's surface reports,
// frames, touches and keys, the app's pause and resume, and the three native entry points. The JNI
// glue and the desktop host both come in through here, so the library starts the same way on both.
class NativeEntry {
  public:
    // The renderer's drawing surface, in pixels. The first report (the engine has no view yet) sets
    // the frame size, creates the application delegate and runs it; a later one means the drawing
    // context was recreated: drawing state, shaders and textures are restored and
    // "event_come_to_foreground" is posted. After the director has ended (the user quit) a report is
    // the app opened again in the same process: it launches afresh.
    static void surfaceCreated(int width, int height);
    // One frame of the given seconds.
    static void drawFrame(float seconds);
    // Touches by the host's pointer id, in surface pixels with the origin top-left.
    static void touchBegin(int id, float x, float y);
    static void touchMove(int id, float x, float y);
    static void touchEnd(int id, float x, float y);
    static void touchCancel(int id, float x, float y);
    static void keyBack();
    // The app goes to the background / comes back: the delegate's notices.
    static void pause();
    static void resume();

    // The native entry points.
    static void nativePlayMovieEnd();
    static void nativeCloseApp();
    static void nativeCancleCloseApp();
};
