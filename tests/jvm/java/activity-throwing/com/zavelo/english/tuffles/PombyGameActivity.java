package com.zavelo.english.tuffles;

import com.zavelo.english.tuffles.test.HostRecord;

/** A faulty host activity: every method is recorded and then throws. */
public final class PombyGameActivity {
    private PombyGameActivity() {}

    /** What every method throws; the message names the method. */
    public static final class HostFault extends RuntimeException {
        private static final long serialVersionUID = 1L;

        HostFault(String method) {
            super("host fault in " + method);
        }
    }

    private static HostFault fault(String call) {
        HostRecord.record(call);
        return new HostFault(call);
    }

    public static void sendMSG_PlayVedio() {
        throw fault("sendMSG_PlayVedio");
    }

    public static void sendMSG_ColoseAPPDialog() {
        throw fault("sendMSG_ColoseAPPDialog");
    }

    public static void sendMSG_UmengEvent(String event) {
        throw fault("sendMSG_UmengEvent " + event);
    }

    public static void sendMSG_showAD() {
        throw fault("sendMSG_showAD");
    }

    public static void sendMSG_MoreAPPClick() {
        throw fault("sendMSG_MoreAPPClick");
    }

    public static boolean isNetWork() {
        throw fault("isNetWork");
    }
}
