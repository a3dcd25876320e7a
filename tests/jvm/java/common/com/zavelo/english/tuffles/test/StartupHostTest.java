package com.zavelo.english.tuffles.test;

import com.zavelo.english.tuffles.TufflesDiagnostics;
import com.zavelo.english.tuffles.TufflesRenderer;
import com.zavelo.nativetools.AndroidToolsForNative;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * Plays the Android host against the built library in a real virtual machine: loads it, reports a
 * surface, renders frames, answers the movie and the quit dialog, and checks what the library asked of
 * the host and what it did. Arguments: the library file, the story ("startup" or "no-network"), a
 * trace file to write.
 */
public final class StartupHostTest {
    private static final int WIDTH = 1920;
    private static final int HEIGHT = 1080;
    private static final String MISSING_LINE = "jni:此方法不存在";

    private static int failures = 0;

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
        for (int i = 0; i < n; i++) {
            TufflesRenderer.nativeRender();
        }
    }

    private static List<String> trace(Path file) throws IOException {
        return Files.readAllLines(file, StandardCharsets.UTF_8);
    }

    private static long countLines(List<String> lines, String part) {
        return lines.stream().filter(l -> l.contains(part)).count();
    }

    private static int firstLine(List<String> lines, String part) {
        for (int i = 0; i < lines.size(); i++) {
            if (lines.get(i).contains(part)) {
                return i;
            }
        }
        return -1;
    }

    /** The start-up story with a host that has every method. */
    private static void startup(Path traceFile) throws IOException {
        checkEquals(null, TufflesDiagnostics.nativeRunningScene(), "no scene before launch");
        check(!TufflesDiagnostics.nativeMoviePending(), "no movie controller before launch");

        TufflesRenderer.nativeInit(WIDTH, HEIGHT);
        checkEquals(List.of("sendMSG_PlayVedio"), HostRecord.calls, "launch asks for the movie once");
        check(TufflesDiagnostics.nativeMoviePending(), "the movie controller waits after launch");
        frames(30);
        checkEquals(null, TufflesDiagnostics.nativeRunningScene(), "nothing runs while the movie plays");

        // The app goes to the background while the movie plays, and comes back.
        TufflesRenderer.nativeOnPause();
        check(TufflesDiagnostics.nativeDirectorPaused(), "background pauses the director");
        check(!TufflesDiagnostics.nativeDirectorAnimating(), "background stops the frame loop");
        frames(5);
        TufflesRenderer.nativeOnResume();
        check(!TufflesDiagnostics.nativeDirectorPaused(), "foreground resumes the director");
        check(TufflesDiagnostics.nativeDirectorAnimating(), "foreground restarts the frame loop");
        check(TufflesDiagnostics.nativeMoviePending(), "the movie is still pending after background/foreground");
        checkEquals(null, TufflesDiagnostics.nativeRunningScene(), "still nothing runs");

        // The drawing context is recreated: no second launch, no second movie.
        TufflesRenderer.nativeInit(WIDTH, HEIGHT);
        frames(5);
        checkEquals(1L, HostRecord.count("sendMSG_PlayVedio"), "a second surface does not ask for the movie again");
        check(TufflesDiagnostics.nativeMoviePending(), "the movie is still pending after a second surface");

        AndroidToolsForNative.nativePlayMovieEnd();
        String scene = TufflesDiagnostics.nativeRunningScene();
        check(scene != null, "the movie's end runs the first scene");
        check(!TufflesDiagnostics.nativeMoviePending(), "sharePlayer is empty after the movie's end");
        frames(30);
        checkEquals(scene, TufflesDiagnostics.nativeRunningScene(), "the first scene keeps running");

        // Touches and the back key reach the engine without harm.
        TufflesRenderer.nativeTouchesBegin(0, 960, 540);
        TufflesRenderer.nativeTouchesMove(0, 980, 540);
        TufflesRenderer.nativeTouchesEnd(0, 1000, 540);
        TufflesRenderer.nativeTouchesBegin(1, 10, 10);
        TufflesRenderer.nativeTouchesCancel(1, 10, 10);
        TufflesRenderer.nativeKeyBack();
        frames(2);

        // A second movie-end report changes nothing.
        AndroidToolsForNative.nativePlayMovieEnd();
        checkEquals(scene, TufflesDiagnostics.nativeRunningScene(), "a second movie end changes nothing");

        // The four call shapes over JNI.
        HostRecord.clear();
        HostRecord.network = true;
        check(TufflesDiagnostics.nativeCallBool("isNetWork"), "the network query answers the host's true");
        HostRecord.network = false;
        check(!TufflesDiagnostics.nativeCallBool("isNetWork"), "the network query answers the host's false");
        TufflesDiagnostics.nativeCallString("sendMSG_UmengEvent", "liongame", 2000);
        checkEquals(2000L, HostRecord.count("sendMSG_UmengEvent liongame"), "the string shape passes its text");
        TufflesDiagnostics.nativeCallString("sendMSG_UmengEvent", "ünïcødé 狮子", 1);
        checkEquals(1L, HostRecord.count("sendMSG_UmengEvent ünïcødé 狮子"), "the string shape passes UTF-8 text");
        TufflesDiagnostics.nativeCallString("sendMSG_UmengEvent", null, 1);
        checkEquals(1L, HostRecord.count("sendMSG_UmengEvent "), "a null text reaches the host as an empty string");
        TufflesDiagnostics.nativeCallVoid("sendMSG_showAD");
        TufflesDiagnostics.nativeCallVoid("sendMSG_MoreAPPClick");
        TufflesDiagnostics.nativeCallKeyBack();
        checkEquals(1L, HostRecord.count("sendMSG_showAD"), "the void shape calls the host");
        checkEquals(1L, HostRecord.count("sendMSG_MoreAPPClick"), "the void shape calls the host");
        checkEquals(1L, HostRecord.count("sendMSG_ColoseAPPDialog"), "the back key asks for the quit dialog");
        TufflesDiagnostics.nativeCallVoid("sendMSG_NoSuchMethod");
        // Right name, wrong signature: missing too.
        TufflesDiagnostics.nativeCallVoid("isNetWork");
        TufflesDiagnostics.nativeCallString("sendMSG_showAD", "x", 1);

        // The quit dialog: cancelled, then confirmed.
        TufflesRenderer.nativeOnPause();
        AndroidToolsForNative.nativeCancleCloseApp();
        check(!TufflesDiagnostics.nativeDirectorPaused(), "cancelling the quit dialog resumes the director");
        TufflesRenderer.nativeOnResume();
        frames(2);
        checkEquals(scene, TufflesDiagnostics.nativeRunningScene(), "cancelling leaves the scene running");
        AndroidToolsForNative.nativeCloseApp();
        check(TufflesDiagnostics.nativeDirectorEnded(), "confirming the quit dialog ends the director");
        checkEquals(null, TufflesDiagnostics.nativeRunningScene(), "no scene after the end");

        List<String> lines = trace(traceFile);
        checkEquals(1L, countLines(lines, "\"ev\":\"host\",\"call\":\"sendMSG_PlayVedio\""), "one movie request traced");
        checkEquals(2L, countLines(lines, "\"ev\":\"native\",\"entry\":\"nativePlayMovieEnd\""), "movie ends traced");
        checkEquals(2L, countLines(lines, "########ANDROIDPlayMovie  removeMoviePlayer"), "movie end log lines");
        checkEquals(1L, countLines(lines, "\"ev\":\"native\",\"entry\":\"nativeCancleCloseApp\""), "cancel traced");
        checkEquals(1L, countLines(lines, "\"ev\":\"native\",\"entry\":\"nativeCloseApp\""), "close traced");
        checkEquals(1L, countLines(lines, "\"ev\":\"exit\""), "the end traced");
        checkEquals(3L, countLines(lines, MISSING_LINE), "each missing method is logged");
        int movieEnd = firstLine(lines, "\"entry\":\"nativePlayMovieEnd\"");
        int firstScene = firstLine(lines, "\"ev\":\"scene\"");
        check(movieEnd >= 0 && firstScene > movieEnd, "the first scene starts after the movie's end");
        check(firstLine(lines, "\"ev\":\"host\",\"call\":\"isNetWork\",\"result\":false") >= 0,
                "the network answer is traced");
    }

    /** An activity without "isNetWork": the query answers false and the library carries on. */
    private static void noNetwork(Path traceFile) throws IOException {
        TufflesRenderer.nativeInit(WIDTH, HEIGHT);
        check(!TufflesDiagnostics.nativeCallBool("isNetWork"), "a host without isNetWork means no network");
        check(!TufflesDiagnostics.nativeCallBool("isNetWork"), "and again on the next query");
        checkEquals(List.of("sendMSG_PlayVedio"), HostRecord.calls, "only the movie was asked for");
        AndroidToolsForNative.nativePlayMovieEnd();
        frames(10);
        check(TufflesDiagnostics.nativeRunningScene() != null, "the library goes on after a missing method");
        List<String> lines = trace(traceFile);
        checkEquals(2L, countLines(lines, MISSING_LINE), "each missing query is logged");
        checkEquals(0L, countLines(lines, "\"call\":\"isNetWork\""), "a missing method is not called");
    }

    public static void main(String[] args) throws IOException {
        if (args.length != 3) {
            System.out.println("usage: StartupHostTest LIBRARY startup|no-network TRACE");
            System.exit(2);
        }
        System.load(Path.of(args[0]).toAbsolutePath().toString());
        Path traceFile = Path.of(args[2]);
        check(TufflesDiagnostics.nativeTraceTo(traceFile.toString()), "the trace file opens");
        switch (args[1]) {
            case "startup" -> startup(traceFile);
            case "no-network" -> noNetwork(traceFile);
            default -> {
                System.out.println("unknown story " + args[1]);
                System.exit(2);
            }
        }
        TufflesDiagnostics.nativeTraceTo(null);
        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all checks passed");
    }
}
