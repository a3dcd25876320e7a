package com.zavelo.english.tuffles;

import com.zavelo.english.tuffles.test.HostRecord;
import com.zavelo.nativetools.AndroidToolsForNative;

/**
 * A host that answers from inside the library's call: it has no movie to play and reports its end at
 * once, and its quit dialog is answered before it returns.
 */
public final class PombyGameActivity {
    private PombyGameActivity() {}

    public static void sendMSG_PlayVedio() {
        HostRecord.record("sendMSG_PlayVedio");
        AndroidToolsForNative.nativePlayMovieEnd();
    }

    public static void sendMSG_ColoseAPPDialog() {
        HostRecord.record("sendMSG_ColoseAPPDialog");
        if (HostRecord.confirmQuit) {
            AndroidToolsForNative.nativeCloseApp();
        } else {
            AndroidToolsForNative.nativeCancleCloseApp();
        }
    }

    public static void sendMSG_UmengEvent(String event) {
        HostRecord.record("sendMSG_UmengEvent " + event);
    }

    public static void sendMSG_showAD() {
        HostRecord.record("sendMSG_showAD");
    }

    public static void sendMSG_MoreAPPClick() {
        HostRecord.record("sendMSG_MoreAPPClick");
    }

    public static boolean isNetWork() {
        HostRecord.record("isNetWork");
        return HostRecord.network;
    }
}
