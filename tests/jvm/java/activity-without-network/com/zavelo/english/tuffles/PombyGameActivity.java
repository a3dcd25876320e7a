package com.zavelo.english.tuffles;

import com.zavelo.english.tuffles.test.HostRecord;

/** An older host activity that has no network query. */
public final class PombyGameActivity {
    private PombyGameActivity() {}

    public static void sendMSG_PlayVedio() {
        HostRecord.record("sendMSG_PlayVedio");
    }

    public static void sendMSG_ColoseAPPDialog() {
        HostRecord.record("sendMSG_ColoseAPPDialog");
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
}
