// The game's host calls over the local host-call table, as the tests and the desktop see them.
#include <gtest/gtest.h>

#include "Harness.h"
#include "HostContract.h"
#include "JNItools.h"
#include "engine/HostCalls.h"

using tuffles::testing::Harness;
using namespace hostcontract;

namespace {

constexpr const char* kMissingLine = "jni:此方法不存在";

TEST(JNItools, VoidShapeCallsTheActivityMethodAndTracesIt) {
    Harness h;
    int calls = 0;
    h.host().calls().defineVoid(kActivityClass, kShowAd, [&] { ++calls; });
    JNItools::callJavaStaticVoidMathod(kShowAd);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(h.count("host", "call", kShowAd), 1u);
    EXPECT_EQ(h.count("log", "text", kMissingLine), 0u);
}

TEST(JNItools, StringShapePassesTheTextAndTracesTheArgument) {
    Harness h;
    std::string received;
    h.host().calls().defineString(kActivityClass, kAnalyticsEvent,
                                  [&](const std::string& s) { received = s; });
    JNItools::callJavaStaticStringMathod(kAnalyticsEvent, "liongame");
    EXPECT_EQ(received, "liongame");
    auto events = h.events("host", "call", kAnalyticsEvent);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->str("arg"), "liongame");
}

TEST(JNItools, BoolShapeAnswersTheHostValue) {
    for (bool network : {true, false}) {
        Harness h;
        h.setNetwork(network);
        EXPECT_EQ(JNItools::callJavaStaticGetbool(kIsNetwork), network);
        auto events = h.events("host", "call", kIsNetwork);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]->flag("result"), network);
    }
}

TEST(JNItools, BackKeyAsksForTheQuitDialog) {
    Harness h;
    int dialogs = 0;
    h.host().setOnQuitDialog([&] { ++dialogs; });
    JNItools::callJavaPaseKeyBack();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(h.count("host", "call", kQuitDialog), 1u);
}

// A host that lacks a method: the call is skipped after the log line; the query answers false.
TEST(JNItools, MissingMethodsAreLoggedAndSkipped) {
    struct Case {
        const char* method;
        void (*call)();
    };
    const Case cases[] = {
        {kPlayVideo, [] { JNItools::callJavaStaticVoidMathod(kPlayVideo); }},
        {kQuitDialog, [] { JNItools::callJavaPaseKeyBack(); }},
        {kAnalyticsEvent, [] { JNItools::callJavaStaticStringMathod(kAnalyticsEvent, "doggame"); }},
        {kIsNetwork, [] { EXPECT_FALSE(JNItools::callJavaStaticGetbool(kIsNetwork)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Harness h;
        h.host().calls().remove(kActivityClass, c.method);
        c.call();
        EXPECT_EQ(h.count("log", "text", kMissingLine), 1u);
        EXPECT_TRUE(h.events("host").empty());
    }
}

TEST(JNItools, AMethodUnderAnotherSignatureIsMissing) {
    Harness h;
    // "isNetWork" exists as "()Z" only: asking for it as "()V" finds nothing.
    JNItools::callJavaStaticVoidMathod(kIsNetwork);
    EXPECT_EQ(h.count("log", "text", kMissingLine), 1u);
    EXPECT_TRUE(h.events("host").empty());
}

TEST(JNItools, NoHostAtAllMeansEveryMethodIsMissing) {
    Harness h;
    engine::HostCalls::setCurrent(nullptr);
    EXPECT_FALSE(JNItools::callJavaStaticGetbool(kIsNetwork));
    JNItools::callJavaStaticVoidMathod(kShowAd);
    EXPECT_EQ(h.count("log", "text", kMissingLine), 2u);
}

// The method is looked up on every call: a host that loses or gains a method is seen at once.
TEST(JNItools, MethodsAreLookedUpOnEveryCall) {
    Harness h;
    EXPECT_TRUE(JNItools::callJavaStaticGetbool(kIsNetwork));
    h.host().calls().remove(kActivityClass, kIsNetwork);
    EXPECT_FALSE(JNItools::callJavaStaticGetbool(kIsNetwork));
    h.host().calls().defineBool(kActivityClass, kIsNetwork, [] { return true; });
    EXPECT_TRUE(JNItools::callJavaStaticGetbool(kIsNetwork));
    EXPECT_EQ(h.count("log", "text", kMissingLine), 1u);
}

}  // namespace
