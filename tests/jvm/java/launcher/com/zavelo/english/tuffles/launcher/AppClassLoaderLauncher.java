package com.zavelo.english.tuffles.launcher;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;

/**
 * Runs a host test with the host's classes in a class loader of their own, as an Android app's
 * classes are (the system class loader does not know them). The library loaded by those classes
 * must find the activity through them. Arguments: the app's class path, the main class, its
 * arguments.
 */
public final class AppClassLoaderLauncher {
    private AppClassLoaderLauncher() {}

    public static void main(String[] args) throws Exception {
        String[] entries = args[0].split(File.pathSeparator);
        URL[] urls = new URL[entries.length];
        for (int i = 0; i < entries.length; i++) {
            urls[i] = new File(entries[i]).toURI().toURL();
        }
        try (URLClassLoader app = new URLClassLoader("app", urls, ClassLoader.getPlatformClassLoader())) {
            Thread.currentThread().setContextClassLoader(app);
            Method main = app.loadClass(args[1]).getMethod("main", String[].class);
            main.invoke(null, (Object) Arrays.copyOfRange(args, 2, args.length));
        }
    }
}
