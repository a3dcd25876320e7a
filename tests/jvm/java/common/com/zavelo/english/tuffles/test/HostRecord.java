package com.zavelo.english.tuffles.test;

import java.util.ArrayList;
import java.util.List;

/** What the test activity was asked to do, on which thread, and the network state it reports. */
public final class HostRecord {
    private HostRecord() {}

    public static final List<String> calls = new ArrayList<>();
    /** The name of the thread each call of {@link #calls} arrived on. */
    public static final List<String> threads = new ArrayList<>();
    public static boolean network = true;
    /** How a quit dialog that answers at once answers. */
    public static boolean confirmQuit = false;

    public static synchronized void record(String call) {
        calls.add(call);
        threads.add(Thread.currentThread().getName());
    }

    public static synchronized void clear() {
        calls.clear();
        threads.clear();
    }

    public static long count(String call) {
        return calls.stream().filter(call::equals).count();
    }
}
