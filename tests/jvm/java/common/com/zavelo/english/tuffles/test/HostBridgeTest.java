package com.zavelo.english.tuffles.test;

import com.zavelo.english.tuffles.TufflesDiagnostics;
import com.zavelo.english.tuffles.TufflesRenderer;
import com.zavelo.nativetools.AndroidToolsForNative;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Plays an Android host against the built library with the game's assets, the way a device does it:
 * every native is called on one renderer thread (as a GLSurfaceView's GL thread, with touches and
 * lifecycle queued onto it), and every host method the library calls is checked for its name, its
 * argument, its moment and its thread. Arguments: the library file, the story, a trace file, the
 * asset folder, a writable folder.
 */
public final class HostBridgeTest {
    private static final int WIDTH = 1920;
    private static final int HEIGHT = 1080;
    private static final float DESIGN_WIDTH = 1280;
    private static final float DESIGN_HEIGHT = 768;
    private static final int FPS = 60;
    private static final String RENDER_THREAD = "GLThread 7";
    private static final String MISSING_LINE = "jni:此方法不存在";
    private static final int ANY_TAG = -1;
    private static final int TAG_FRONT_LION = 201;
    private static final int TAG_SWAYING_PICTURE = 300;
    private static final int TAG_AD_CHARACTER = 888;
    private static final int TAG_CAVE = 15333;
    private static final String DEFAULT_ICON = "moreapp/more_icon_default.png";
    private static final String ANIMAL_BACK_BUTTON = "iPad/PublicLayer/image/uiback.png";
    private static final Pattern TIME = Pattern.compile("\"t\":([0-9.]+)");

    private static int failures = 0;
    private static Path traceFile;
    private static String assets;
    private static String writable;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        boolean same = expected == null ? actual == null : expected.equals(actual);
        check(same, what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    private static void frames(int n) {
        TufflesDiagnostics.nativeFrames(n);
    }

    private static void seconds(double s) {
        frames((int) Math.round(s * FPS));
    }

    // Design points (origin bottom-left) to surface pixels (origin top-left), stretched exact-fit.
    private static float px(float x) {
        return x * WIDTH / DESIGN_WIDTH;
    }

    private static float py(float y) {
        return (DESIGN_HEIGHT - y) * HEIGHT / DESIGN_HEIGHT;
    }

    /** A finger down and up again on the spot, a frame after each, as the view reports it. */
    private static void tap(float x, float y) {
        TufflesRenderer.nativeTouchesBegin(0, px(x), py(y));
        frames(1);
        TufflesRenderer.nativeTouchesEnd(0, px(x), py(y));
        frames(1);
    }

    private static float[] box(int tag, String frame) {
        return TufflesDiagnostics.nativeBoxOf(tag, frame);
    }

    private static boolean inside(float[] b, float x, float y) {
        return b != null && x >= b[0] && x <= b[0] + b[2] && y >= b[1] && y <= b[1] + b[3];
    }

    private static void tapCentre(float[] b, String what) {
        check(b != null, what + " is on screen");
        if (b != null) {
            tap(b[0] + b[2] / 2, b[1] + b[3] / 2);
        }
    }

    private static List<String> trace() {
        try {
            return Files.readAllLines(traceFile, StandardCharsets.UTF_8);
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }

    private static int lineAfter(List<String> lines, int from, String part) {
        for (int i = Math.max(from, 0); i < lines.size(); i++) {
            if (lines.get(i).contains(part)) {
                return i;
            }
        }
        return -1;
    }

    private static double timeOf(String line) {
        Matcher m = TIME.matcher(line);
        return m.find() ? Double.parseDouble(m.group(1)) : Double.NaN;
    }

    private static List<String> callsSince(int from) {
        return new ArrayList<>(HostRecord.calls.subList(from, HostRecord.calls.size()));
    }

    private static void checkAllOnTheRenderThread() {
        for (int i = 0; i < HostRecord.calls.size(); i++) {
            checkEquals(RENDER_THREAD, HostRecord.threads.get(i), HostRecord.calls.get(i) + " arrives on the renderer thread");
        }
    }

    private static String runningLayer() {
        List<String> lines = trace();
        for (int i = lines.size() - 1; i >= 0; i--) {
            String line = lines.get(i);
            if (line.contains("\"ev\":\"scene\"")) {
                Matcher m = Pattern.compile("\"layer\":\"([A-Za-z]+)\"").matcher(line);
                return m.find() ? m.group(1) : "";
            }
        }
        return null;
    }

    private static void launch() {
        TufflesDiagnostics.nativeUseFolders(assets, writable);
        TufflesRenderer.nativeInit(WIDTH, HEIGHT);
    }

    /** The whole host story with the game's assets, from the launch to the quit. */
    private static void play() {
        launch();
        checkEquals(List.of("isNetWork", "sendMSG_PlayVedio"), HostRecord.calls,
                "launch: the board's network query while the main screen is built, then the movie once");

        // While the movie plays the host may still pass on the back key and touches: nothing answers.
        TufflesRenderer.nativeKeyBack();
        tap(700, 300);
        seconds(1);
        checkEquals(2, HostRecord.calls.size(), "no host call while the movie plays");
        checkEquals(null, TufflesDiagnostics.nativeRunningScene(), "nothing runs while the movie plays");

        int sceneLine = trace().size();
        AndroidToolsForNative.nativePlayMovieEnd();
        check(lineAfter(trace(), sceneLine, "\"layer\":\"MainLayer\"") >= 0, "the movie's end starts the main screen");

        // The opening title ignores taps; the back key still asks to quit.
        seconds(1);
        tap(700, 300);
        seconds(1);
        checkEquals(2, HostRecord.calls.size(), "a tap during the opening title calls nothing");
        int mark = HostRecord.calls.size();
        TufflesRenderer.nativeKeyBack();
        checkEquals(List.of("sendMSG_ColoseAPPDialog"), callsSince(mark), "the back key during the title asks to quit");
        AndroidToolsForNative.nativeCancleCloseApp();
        seconds(6);
        checkEquals("MainLayer", runningLayer(), "the title ends on the main screen");

        // The advertising character, away from the lion and from the castle's square.
        float[] ad = box(TAG_AD_CHARACTER, null);
        float[] lion = box(TAG_FRONT_LION, "main/2.png");
        float[] feng = box(TAG_SWAYING_PICTURE, null);
        check(ad != null && lion != null && feng != null, "the advertising character, the lion and the swaying picture show");
        if (ad != null && lion != null && feng != null) {
            float cx = feng[0] + feng[2] / 2 - 20;
            float cy = feng[1] + feng[3] / 2 + 80;
            float[] castle = {cx, cy, 150, 150};
            float[] spot = null;
            for (float x = ad[0] + 5; spot == null && x < ad[0] + ad[2]; x += 5) {
                for (float y = ad[1] + 5; spot == null && y < ad[1] + ad[3]; y += 5) {
                    if (!inside(lion, x, y) && !inside(castle, x, y)) {
                        spot = new float[] {x, y};
                    }
                }
            }
            check(spot != null, "the advertising character has a spot of its own");
            if (spot != null) {
                mark = HostRecord.calls.size();
                tap(spot[0], spot[1]);
                checkEquals(List.of("sendMSG_showAD"), callsSince(mark), "a tap on the advertising character");
            }
        }

        // The more-apps board's default picture.
        mark = HostRecord.calls.size();
        tapCentre(box(ANY_TAG, DEFAULT_ICON), "the more-apps picture");
        checkEquals(List.of("sendMSG_MoreAPPClick"), callsSince(mark), "a tap on the more-apps picture");

        // The quit dialog cancelled: the main screen goes on exactly as before.
        mark = HostRecord.calls.size();
        int before = trace().size();
        TufflesRenderer.nativeKeyBack();
        checkEquals(List.of("sendMSG_ColoseAPPDialog"), callsSince(mark), "the back key on the main screen asks to quit");
        AndroidToolsForNative.nativeCancleCloseApp();
        frames(2);
        check(!TufflesDiagnostics.nativeDirectorPaused(), "cancelling leaves the director running");
        checkEquals(-1, lineAfter(trace(), before, "\"ev\":\"scene\""), "cancelling changes no scene");
        check(box(TAG_FRONT_LION, "main/2.png") != null, "the lion is still in front");

        // The cave opens the maze: no analytics event; there the back key leads home, not to the dialog.
        mark = HostRecord.calls.size();
        tapCentre(box(TAG_CAVE, null), "the cave");
        seconds(1);
        checkEquals("MazeLayer", runningLayer(), "the cave opens the maze");
        TufflesRenderer.nativeKeyBack();
        seconds(1);
        checkEquals("MainLayer", runningLayer(), "the back key in the maze goes home");
        checkEquals(List.of(), callsSince(mark), "the maze's way in and out calls the host for nothing");

        // The lion: the loader tells the analytics 0.6 s after it starts, before the game is built.
        mark = HostRecord.calls.size();
        before = trace().size();
        tapCentre(box(TAG_FRONT_LION, "main/2.png"), "the lion in front");
        seconds(1);
        checkEquals(List.of("sendMSG_UmengEvent liongame"), callsSince(mark), "the lion game's analytics event");
        List<String> lines = trace();
        int loading = lineAfter(lines, before, "\"ev\":\"scene\",\"scene\":\"LoadingLayer\"");
        int event = lineAfter(lines, before, "\"ev\":\"host\",\"call\":\"sendMSG_UmengEvent\",\"arg\":\"liongame\"");
        int game = lineAfter(lines, before, "\"layer\":\"TuffleLionlayer\"");
        check(loading >= 0 && event > loading && game > event, "loader, then the event, then the game");
        if (loading >= 0 && event >= 0) {
            double wait = timeOf(lines.get(event)) - timeOf(lines.get(loading));
            check(Math.abs(wait - 0.6) <= 1.5 / FPS, "the event is sent 0.6 s after the loader starts: " + wait);
        }

        // Animal games leave the back key alone.
        mark = HostRecord.calls.size();
        TufflesRenderer.nativeKeyBack();
        seconds(0.5);
        checkEquals(List.of(), callsSince(mark), "the back key in an animal game calls the host for nothing");
        checkEquals("TuffleLionlayer", runningLayer(), "the back key leaves the lion game running");

        // A recreated drawing context in the game: no second launch, no second movie.
        before = trace().size();
        TufflesRenderer.nativeInit(WIDTH, HEIGHT);
        frames(5);
        checkEquals(List.of(), callsSince(mark), "a recreated surface calls the host for nothing");
        checkEquals(-1, lineAfter(trace(), before, "\"ev\":\"scene\""), "a recreated surface changes no scene");

        // Background and back: the music pauses and every effect stops, then the music resumes.
        before = trace().size();
        TufflesRenderer.nativeOnPause();
        lines = trace();
        int pause = lineAfter(lines, before, "\"ev\":\"music\",\"op\":\"pause\"");
        int stopAll = lineAfter(lines, before, "\"ev\":\"effect\",\"op\":\"stopAll\"");
        check(pause >= 0 && stopAll > pause, "background: music paused, then the effects stopped");
        check(TufflesDiagnostics.nativeDirectorPaused() && !TufflesDiagnostics.nativeDirectorAnimating(),
                "background: the director paused and its frames stopped");
        TufflesRenderer.nativeOnResume();
        check(lineAfter(trace(), stopAll, "\"ev\":\"music\",\"op\":\"resume\"") >= 0, "foreground resumes the music");
        check(!TufflesDiagnostics.nativeDirectorPaused() && TufflesDiagnostics.nativeDirectorAnimating(),
                "foreground: the director runs again");

        // Home by the game's back button, then quit.
        tapCentre(box(ANY_TAG, ANIMAL_BACK_BUTTON), "the lion game's back button");
        seconds(1);
        checkEquals("MainLayer", runningLayer(), "the back button goes home");
        check(box(TAG_FRONT_LION, "main/2.png") != null, "the lion is in front again");
        mark = HostRecord.calls.size();
        TufflesRenderer.nativeKeyBack();
        checkEquals(List.of("sendMSG_ColoseAPPDialog"), callsSince(mark), "the back key asks to quit");
        AndroidToolsForNative.nativeCloseApp();
        check(TufflesDiagnostics.nativeDirectorEnded(), "confirming ends the director");
        check(lineAfter(trace(), 0, "\"ev\":\"exit\"") >= 0, "the end is traced");

        // A host still delivering events after the end reaches nothing.
        mark = HostRecord.calls.size();
        TufflesRenderer.nativeRender();
        TufflesRenderer.nativeTouchesBegin(0, px(700), py(300));
        TufflesRenderer.nativeTouchesEnd(0, px(700), py(300));
        TufflesRenderer.nativeKeyBack();
        TufflesRenderer.nativeOnPause();
        TufflesRenderer.nativeOnResume();
        AndroidToolsForNative.nativePlayMovieEnd();
        frames(10);
        checkEquals(List.of(), callsSince(mark), "nothing calls the host after the end");
        checkEquals(null, TufflesDiagnostics.nativeRunningScene(), "no scene after the end");

        checkAllOnTheRenderThread();
        checkEquals(0L, trace().stream().filter(l -> l.contains("\"ev\":\"missing\"")).count(), "no asset is missing");
    }

    /** Every native before the first surface report: none harms the launch that follows. */
    private static void beforeLaunch() {
        TufflesDiagnostics.nativeUseFolders(assets, writable);
        TufflesRenderer.nativeRender();
        TufflesRenderer.nativeTouchesBegin(0, 100, 100);
        TufflesRenderer.nativeTouchesMove(0, 120, 100);
        TufflesRenderer.nativeTouchesEnd(0, 140, 100);
        TufflesRenderer.nativeTouchesCancel(3, 10, 10);
        TufflesRenderer.nativeKeyBack();
        TufflesRenderer.nativeOnPause();
        TufflesRenderer.nativeOnResume();
        AndroidToolsForNative.nativePlayMovieEnd();
        AndroidToolsForNative.nativeCancleCloseApp();
        TufflesRenderer.nativeRender();
        checkEquals(List.of(), HostRecord.calls, "nothing calls the host before launch");
        checkEquals(null, TufflesDiagnostics.nativeRunningScene(), "nothing runs before launch");

        TufflesRenderer.nativeInit(WIDTH, HEIGHT);
        checkEquals(List.of("isNetWork", "sendMSG_PlayVedio"), HostRecord.calls, "the launch is the usual one");
        AndroidToolsForNative.nativePlayMovieEnd();
        seconds(8);
        checkEquals("MainLayer", runningLayer(), "the main screen runs");
        int mark = HostRecord.calls.size();
        tapCentre(box(TAG_FRONT_LION, "main/2.png"), "the lion in front");
        seconds(1);
        checkEquals(List.of("sendMSG_UmengEvent liongame"), callsSince(mark), "the lion opens as usual");
        checkAllOnTheRenderThread();
    }

    /**
     * The movie plays in front of the game, so the game's view is paused when it ends: the end may
     * arrive before the resume.
     */
    private static void movieInBackground() {
        launch();
        TufflesRenderer.nativeOnPause();
        AndroidToolsForNative.nativePlayMovieEnd();
        TufflesRenderer.nativeOnResume();
        seconds(8);
        List<String> lines = trace();
        int title = lineAfter(lines, 0, "\"file\":\"iPad/Tuffle/audio/liontalk.mp3\"");
        check(title >= 0 && lineAfter(lines, title, "\"file\":\"iPad/UnitMenuLayer/audio/main_music.mp3\"") > title,
                "the opening title plays out after the resume");
        int mark = HostRecord.calls.size();
        tapCentre(box(TAG_FRONT_LION, "main/2.png"), "the lion in front");
        seconds(1);
        checkEquals(List.of("sendMSG_UmengEvent liongame"), callsSince(mark), "the lion opens");
        checkAllOnTheRenderThread();
    }

    /**
     * The user quits; the process lives on and the app is opened again: a new activity reports a
     * new surface to the library already loaded, which starts again from its launch.
     */
    private static void relaunch() {
        launch();
        AndroidToolsForNative.nativePlayMovieEnd();
        seconds(8);
        TufflesRenderer.nativeKeyBack();
        AndroidToolsForNative.nativeCloseApp();
        check(TufflesDiagnostics.nativeDirectorEnded(), "confirming ends the director");

        HostRecord.clear();
        TufflesRenderer.nativeInit(WIDTH, HEIGHT);
        check(HostRecord.calls.contains("sendMSG_PlayVedio"), "the new launch asks for the movie: " + HostRecord.calls);
        check(TufflesDiagnostics.nativeMoviePending(), "the new main screen waits for the movie");
        check(!TufflesDiagnostics.nativeDirectorEnded(), "the director runs again");
        AndroidToolsForNative.nativePlayMovieEnd();
        seconds(8);
        checkEquals("MainLayer", runningLayer(), "the main screen runs again");
        int mark = HostRecord.calls.size();
        tapCentre(box(TAG_FRONT_LION, "main/2.png"), "the lion in front");
        seconds(1);
        checkEquals(List.of("sendMSG_UmengEvent liongame"), callsSince(mark), "the lion opens");
        mark = HostRecord.calls.size();
        TufflesRenderer.nativeInit(WIDTH, HEIGHT);
        frames(2);
        checkEquals(List.of(), callsSince(mark), "a recreated surface after the new launch launches nothing");
        checkEquals("TuffleLionlayer", runningLayer(), "and leaves the game running");
        checkAllOnTheRenderThread();
    }

    private static final int GL_WIDTH = 640;
    private static final int GL_HEIGHT = 384;
    // Design points where only the main screen's background shows once the title has gone.
    private static final float[][] BACKGROUND_SPOTS = {{640, 700}, {900, 650}, {500, 600}};
    private static final int CLEAR_BLACK = 0x000000ff;

    private static int[] backgroundPixels() {
        int[] pixels = new int[BACKGROUND_SPOTS.length];
        for (int i = 0; i < pixels.length; i++) {
            pixels[i] = TestGlContext.pixel(Math.round(BACKGROUND_SPOTS[i][0] * GL_WIDTH / DESIGN_WIDTH),
                    Math.round(BACKGROUND_SPOTS[i][1] * GL_HEIGHT / DESIGN_HEIGHT));
        }
        return pixels;
    }

    private static String hex(int[] pixels) {
        StringBuilder out = new StringBuilder();
        for (int p : pixels) {
            out.append(String.format(" %08x", p));
        }
        return out.toString();
    }

    private static void checkBackgroundDrawn(int[] expected, String what) {
        int[] now = backgroundPixels();
        checkEquals(hex(expected), hex(now), what + ": the background is drawn as before");
        checkEquals(0, TestGlContext.error(), what + ": no GL error");
    }

    /**
     * With a real GL context on the renderer thread: the library draws, and when the context is lost
     * (background, a new activity after the quit) it draws the same pictures in the new one.
     */
    private static void drawing() {
        System.load(Path.of(System.getProperty("tuffles.testgl")).toAbsolutePath().toString());
        check(TestGlContext.make(GL_WIDTH, GL_HEIGHT), "a GL context is current");
        TufflesDiagnostics.nativeUseFolders(assets, writable);
        TufflesRenderer.nativeInit(GL_WIDTH, GL_HEIGHT);
        AndroidToolsForNative.nativePlayMovieEnd();
        seconds(8);
        TufflesRenderer.nativeRender();
        int[] background = backgroundPixels();
        for (int p : background) {
            check(p != CLEAR_BLACK && p != 0, "the main screen's background is drawn:" + hex(background));
        }
        checkEquals(0, TestGlContext.error(), "no GL error");

        TufflesRenderer.nativeOnPause();
        TestGlContext.drop();
        check(TestGlContext.make(GL_WIDTH, GL_HEIGHT), "a new GL context is current");
        TufflesRenderer.nativeInit(GL_WIDTH, GL_HEIGHT);
        TufflesRenderer.nativeOnResume();
        frames(2);
        checkBackgroundDrawn(background, "in the recreated context");

        TufflesRenderer.nativeKeyBack();
        AndroidToolsForNative.nativeCloseApp();
        TestGlContext.drop();
        check(TestGlContext.make(GL_WIDTH, GL_HEIGHT), "the new activity's GL context is current");
        TufflesRenderer.nativeInit(GL_WIDTH, GL_HEIGHT);
        AndroidToolsForNative.nativePlayMovieEnd();
        seconds(1);
        checkBackgroundDrawn(background, "after the app is opened again");
        TestGlContext.drop();
        checkAllOnTheRenderThread();
    }

    /** Runs a native call and answers what it threw, or null. */
    private static Throwable thrownBy(Runnable call) {
        try {
            call.run();
            return null;
        } catch (RuntimeException e) {
            return e;
        }
    }

    private static void checkHostFault(Throwable thrown, String method, String what) {
        check(thrown != null && thrown.getMessage() != null && thrown.getMessage().equals("host fault in " + method),
                what + ": the host's own exception reaches the host, was " + thrown);
    }

    /** A host whose methods all throw: each exception comes back to the host, and the library goes on. */
    private static void throwing() {
        Throwable thrown = thrownBy(HostBridgeTest::launch);
        checkHostFault(thrown, "isNetWork", "the launch");
        check(TufflesDiagnostics.nativeMoviePending(), "the main screen waits for the movie all the same");
        AndroidToolsForNative.nativePlayMovieEnd();
        seconds(8);
        checkEquals("MainLayer", runningLayer(), "the movie's end starts the main screen");

        checkHostFault(thrownBy(TufflesRenderer::nativeKeyBack), "sendMSG_ColoseAPPDialog", "the back key");
        frames(2);
        checkEquals("MainLayer", runningLayer(), "the main screen goes on after the dialog's fault");

        float[] lion = box(TAG_FRONT_LION, "main/2.png");
        check(lion != null, "the lion is in front");
        if (lion != null) {
            TufflesRenderer.nativeTouchesBegin(0, px(lion[0] + lion[2] / 2), py(lion[1] + lion[3] / 2));
            frames(1);
            TufflesRenderer.nativeTouchesEnd(0, px(lion[0] + lion[2] / 2), py(lion[1] + lion[3] / 2));
            Throwable inFrame = null;
            for (int i = 0; i < FPS && inFrame == null; i++) {
                inFrame = thrownBy(() -> frames(1));
            }
            checkHostFault(inFrame, "sendMSG_UmengEvent liongame", "the loader's frame");
            frames(2);
            checkEquals("TuffleLionlayer", runningLayer(), "the lion game opens all the same");
        }
        checkAllOnTheRenderThread();
    }

    /** A host that answers the movie and the dialog from inside the library's calls. */
    private static void answersAtOnce() {
        launch();
        checkEquals(List.of("isNetWork", "sendMSG_PlayVedio"), HostRecord.calls, "the launch asks for the movie once");
        check(!TufflesDiagnostics.nativeMoviePending(), "the movie's end reported inside the request is taken");
        seconds(8);
        checkEquals("MainLayer", runningLayer(), "the main screen runs");
        int mark = HostRecord.calls.size();
        TufflesRenderer.nativeKeyBack();
        frames(2);
        checkEquals(List.of("sendMSG_ColoseAPPDialog"), callsSince(mark), "the dialog asked for once");
        check(!TufflesDiagnostics.nativeDirectorPaused() && !TufflesDiagnostics.nativeDirectorEnded(),
                "the dialog cancelled inside the call leaves the director running");
        checkEquals("MainLayer", runningLayer(), "the main screen goes on");

        HostRecord.confirmQuit = true;
        TufflesRenderer.nativeKeyBack();
        check(TufflesDiagnostics.nativeDirectorEnded(), "the dialog confirmed inside the call ends the director");
        frames(2);
        checkEquals(null, TufflesDiagnostics.nativeRunningScene(), "no scene after the end");
        checkAllOnTheRenderThread();
    }

    /** A host without the activity class at all: every call is skipped and logged, nothing breaks. */
    private static void noActivity() {
        launch();
        check(TufflesDiagnostics.nativeMoviePending(), "the main screen waits for a movie nobody plays");
        AndroidToolsForNative.nativePlayMovieEnd();
        seconds(8);
        TufflesRenderer.nativeKeyBack();
        tapCentre(box(ANY_TAG, DEFAULT_ICON), "the more-apps picture");
        tapCentre(box(TAG_FRONT_LION, "main/2.png"), "the lion in front");
        seconds(1);
        checkEquals("TuffleLionlayer", runningLayer(), "the lion game opens without a host");
        List<String> lines = trace();
        checkEquals(5L, lines.stream().filter(l -> l.contains(MISSING_LINE)).count(),
                "network query, movie, dialog, more apps and analytics each logged as missing");
        checkEquals(0L, lines.stream().filter(l -> l.contains("\"ev\":\"host\"")).count(), "no host call is made");
    }

    private static final String FIRST_SWEET_WORD = "iPad/Tuffle/lion/mp3/s33sweetnum1.wav";
    // Sixty frames of the host's clock: the device plays in real time, the game in frames.
    private static final int FRAME_MILLIS = 1000 / FPS;

    /** The samples (the first channel) after the header of a 16-bit PCM WAV file, as far as written. */
    private static short[] waveSamples(Path file, int channels) {
        try {
            byte[] bytes = Files.readAllBytes(file);
            int data = -1;
            for (int i = 12; i + 8 <= bytes.length; i++) {
                if (bytes[i] == 'd' && bytes[i + 1] == 'a' && bytes[i + 2] == 't' && bytes[i + 3] == 'a') {
                    data = i + 8;
                    break;
                }
            }
            if (data < 0) {
                return new short[0];
            }
            int count = (bytes.length - data) / (2 * channels);
            short[] out = new short[count];
            for (int i = 0; i < count; i++) {
                int at = data + i * 2 * channels;
                out[i] = (short) ((bytes[at] & 0xff) | (bytes[at + 1] << 8));
            }
            return out;
        } catch (IOException e) {
            return new short[0];
        }
    }

    private static int waveRate(Path file) {
        try {
            byte[] b = Files.readAllBytes(file);
            return (b[24] & 0xff) | (b[25] & 0xff) << 8 | (b[26] & 0xff) << 16 | (b[27] & 0xff) << 24;
        } catch (IOException e) {
            return 0;
        }
    }

    /** How much of the windows' power lies at the pitch: near 1 for the pure tone, near 0 without it. */
    private static double pitchShare(short[] s, int from, int length, double hertz, int rate) {
        double coefficient = 2 * Math.cos(2 * Math.PI * hertz / rate);
        double q1 = 0;
        double q2 = 0;
        double energy = 0;
        for (int i = from; i < from + length; i++) {
            double q0 = coefficient * q1 - q2 + s[i];
            q2 = q1;
            q1 = q0;
            energy += (double) s[i] * s[i];
        }
        double power = q1 * q1 + q2 * q2 - coefficient * q1 * q2;
        return energy == 0 ? 0 : 2 * power / (length * energy);
    }

    /** The pitch of a placeholder tone: half its zero crossings a second. */
    private static double pitchOf(short[] s, int rate) {
        int crossings = 0;
        for (int i = 1; i < s.length; i++) {
            if ((s[i - 1] < 0) != (s[i] < 0)) {
                crossings++;
            }
        }
        return crossings * (double) rate / (2.0 * s.length);
    }

    private static void drag(float x1, float y1, float x2, float y2, double seconds) {
        TufflesRenderer.nativeTouchesBegin(0, px(x1), py(y1));
        frames(1);
        int steps = (int) Math.round(seconds * FPS);
        for (int i = 1; i <= steps; i++) {
            float f = (float) i / steps;
            TufflesRenderer.nativeTouchesMove(0, px(x1 + (x2 - x1) * f), py(y1 + (y2 - y1) * f));
            frames(1);
        }
        TufflesRenderer.nativeTouchesEnd(0, px(x2), py(y2));
        frames(1);
    }

    /**
     * The sound the library installs at the surface report, heard on OpenAL Soft's "wave" output
     * device: the lion's first sweet word is in what the device played, and was not before.
     */
    private static void hears() {
        Path wave = Path.of(System.getProperty("tuffles.wave", ""));
        launch();
        AndroidToolsForNative.nativePlayMovieEnd();
        seconds(8);
        tapCentre(box(TAG_FRONT_LION, "main/2.png"), "the lion in front");
        seconds(2);
        checkEquals("TuffleLionlayer", runningLayer(), "the lion game runs");
        int before = trace().size();
        int playedBefore = waveSamples(wave, 2).length;
        drag(150, 170, 960, 380, 0.5);
        check(lineAfter(trace(), before, "\"file\":\"" + FIRST_SWEET_WORD + "\"") >= 0, "the first sweet word is played");
        for (int i = 0; i < FPS; i++) {
            frames(1);
            try {
                Thread.sleep(FRAME_MILLIS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return;
            }
        }
        int rate = waveRate(wave);
        short[] played = waveSamples(wave, 2);
        Path word = Path.of(assets, FIRST_SWEET_WORD);
        double hertz = pitchOf(waveSamples(word, 1), waveRate(word));
        int window = rate / 20;
        double bestBefore = 0;
        double bestAfter = 0;
        for (int at = 0; at + window <= played.length; at += window / 2) {
            double share = pitchShare(played, at, window, hertz, rate);
            if (at + window <= playedBefore) {
                bestBefore = Math.max(bestBefore, share);
            } else if (at >= playedBefore) {
                bestAfter = Math.max(bestAfter, share);
            }
        }
        check(rate > 0 && played.length > playedBefore, "the output device played on: " + played.length + " samples");
        check(bestAfter > 0.15, "the word's pitch (" + Math.round(hertz) + " Hz) is heard after it was played: " + bestAfter);
        check(bestBefore < 0.05, "the word's pitch is not heard before: " + bestBefore);
        System.out.println("share of the word's pitch: " + bestBefore + " before, " + bestAfter + " after");
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 5) {
            System.out.println("usage: HostBridgeTest LIBRARY STORY TRACE ASSETS WRITABLE");
            System.exit(2);
        }
        System.load(Path.of(args[0]).toAbsolutePath().toString());
        traceFile = Path.of(args[2]);
        assets = args[3];
        writable = args[4];
        Runnable story = switch (args[1]) {
            case "play" -> HostBridgeTest::play;
            case "before-launch" -> HostBridgeTest::beforeLaunch;
            case "movie-in-background" -> HostBridgeTest::movieInBackground;
            case "relaunch" -> HostBridgeTest::relaunch;
            case "drawing" -> HostBridgeTest::drawing;
            case "throwing" -> HostBridgeTest::throwing;
            case "answers-at-once" -> HostBridgeTest::answersAtOnce;
            case "no-activity" -> HostBridgeTest::noActivity;
            case "hears" -> HostBridgeTest::hears;
            default -> null;
        };
        if (story == null) {
            System.out.println("unknown story " + args[1]);
            System.exit(2);
        }
        // The natives run on one thread of the host's own, as they do on a GLSurfaceView's GL thread.
        Throwable[] uncaught = new Throwable[1];
        Thread renderer = new Thread(() -> {
            check(TufflesDiagnostics.nativeTraceTo(traceFile.toString()), "the trace file opens");
            story.run();
            TufflesDiagnostics.nativeTraceTo(null);
        }, RENDER_THREAD);
        renderer.setUncaughtExceptionHandler((t, e) -> uncaught[0] = e);
        renderer.start();
        renderer.join();
        if (uncaught[0] != null) {
            System.out.println("FAILED: the story threw " + uncaught[0]);
            uncaught[0].printStackTrace(System.out);
            failures++;
        }
        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all checks passed");
    }
}
