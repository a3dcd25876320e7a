package com.zavelo.english.tuffles.test;

import java.util.ArrayList;
import java.util.List;

/** What the test activity was asked to do, and the network state it reports. */
public final class HostRecord {
    private HostRecord() {}

    public static final List<String> calls = new ArrayList<>();
    public static boolean network = true;

    public static void record(String call) {
        calls.add(call);
    }

    public static long count(String call) {
        return calls.stream().filter(call::equals).count();
    }
}
