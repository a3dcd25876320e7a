// The desktop's host: how it answers the library's calls in the headless runner and the window player.
#include <gtest/gtest.h>

#include "ANDROIDPlayMovie.h"
#include "Harness.h"
#include "Host.h"
#include "HostContract.h"
#include "JNItools.h"
#include "engine/Director.h"
#include "engine/HostCalls.h"

using tuffles::testing::Harness;
using namespace hostcontract;

namespace {

// The option gives the first answer and a scripted value, when there is one, replaces it. Offline
// with a scripted true answers true, and online with a scripted false answers false.
TEST(LocalHost, NetworkAnswersTheOptionAndTheScript) {
    struct Case {
        bool offline;
        // With nullopt setNetwork is not called at all, so the answer is plainly the opposite of
        // offline.
        std::optional<bool> scripted;
        bool expected;
    };
    const Case cases[] = {
        {false, std::nullopt, true}, {true, std::nullopt, false}, {true, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        // A new harness and host for each case keep one case's scripted network from reaching the
        // next.
        Harness h;
        tuffles::Options options;
        options.offline = c.offline;
        auto host = tuffles::makeHost(options);
        if (c.scripted)
            host->setNetwork(*c.scripted);
        EXPECT_EQ(JNItools::callJavaStaticGetbool(kIsNetwork), c.expected);
    }
}

TEST(LocalHost, HeadlessTheScriptEndsTheMovie) {
    Harness h;
    auto host = tuffles::makeHost({});
    host->launch();
    EXPECT_EQ(h.scene(), nullptr);
    EXPECT_EQ(h.count("host", "call", kPlayVideo), 1u);
    host->movieEnd();
    EXPECT_NE(h.scene(), nullptr);
}

TEST(LocalHost, TheWindowPlayerEndsTheMovieAtOnce) {
    Harness h;
    tuffles::HostSetup setup;
    // With this flag the end arrives during launch(), through the same nativePlayMovieEnd entry
    // that a host reports by, so the scene already runs and the controller is gone when launch()
    // returns.
    setup.movieEndsAtOnce = true;
    auto host = tuffles::makeHost({}, setup);
    host->launch();
    EXPECT_NE(h.scene(), nullptr);
    EXPECT_EQ(ANDROIDPlayMovie::sharePlayer(), nullptr);
    EXPECT_EQ(h.count("native", "entry", "nativePlayMovieEnd"), 1u);
}

TEST(LocalHost, TheWindowPlayerIsToldOfTheQuitDialogAndAnswersLater) {
    for (bool quit : {false, true}) {
        Harness h;
        int asked = 0;
        // The callback just counts the request. The answer comes afterwards from quitConfirm or
        // quitCancel, outside the library's call.
        auto host = tuffles::makeHost({}, {.movieEndsAtOnce = true, .quitDialog = [&asked] { ++asked; }});
        host->launch();
        // Pausing first tells the two answers apart: a cancel resumes the director, while a
        // confirm ends it and leaves it paused, so both flags must equal quit.
        engine::Director::getInstance()->pause();
        JNItools::callJavaPaseKeyBack();
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(engine::Director::getInstance()->hasEnded()) << "nothing is answered inside the request";
        if (quit)
            host->quitConfirm();
        else
            host->quitCancel();
        EXPECT_EQ(engine::Director::getInstance()->hasEnded(), quit);
        EXPECT_EQ(engine::Director::getInstance()->isPaused(), quit);
        EXPECT_EQ(h.count("native", "entry", quit ? "nativeCloseApp" : "nativeCancleCloseApp"), 1u);
    }
}

TEST(LocalHost, OtherHostMethodsAreLogged) {
    Harness h;
    auto host = tuffles::makeHost({});
    JNItools::callJavaStaticStringMathod(kAnalyticsEvent, "wormgame");
    JNItools::callJavaStaticVoidMathod(kShowAd);
    JNItools::callJavaStaticVoidMathod(kMoreAppsClick);
    EXPECT_EQ(h.count("log", "text", "host: analytics event wormgame"), 1u);
    EXPECT_EQ(h.count("log", "text", "host: advertisement shown"), 1u);
    EXPECT_EQ(h.count("log", "text", "host: more-apps page shown"), 1u);
    // This is the line logged when the host has no such method, so zero of them means that all
    // three calls found a handler.
    EXPECT_EQ(h.count("log", "text", "jni:此方法不存在"), 0u);
}

}  // namespace

namespace {

TEST(LocalHost, GivesTheHarnessItsHostBackWhenItGoes) {
    Harness h;
    engine::HostCalls* harnessHost = engine::HostCalls::current();
    {
        // The inner scope destroys the host before the last check, which compares the very pointer
        // the harness had installed.
        auto host = tuffles::makeHost({});
        EXPECT_NE(engine::HostCalls::current(), harnessHost);
    }
    EXPECT_EQ(engine::HostCalls::current(), harnessHost);
}

}  // namespace
