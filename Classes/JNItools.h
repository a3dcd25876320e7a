#pragma once
// The library's calls to the host: static methods of the host activity, looked up by name on every
// call. A missing method is logged and skipped; the boolean query then answers false.

class JNItools {
  public:
    // "()V"
    static void callJavaStaticVoidMathod(const char* methodName);
    // "()Z"; false when the method is missing.
    static bool callJavaStaticGetbool(const char* methodName);
    // "(Ljava/lang/String;)V" with the UTF-8 text as a new Java string.
    static void callJavaStaticStringMathod(const char* methodName, const char* text);
    // Asks the host to confirm quitting ("sendMSG_ColoseAPPDialog").
    static void callJavaPaseKeyBack();
};
