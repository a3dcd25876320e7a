// The back key on the main screen asks the host for the quit dialog. On an X display (Xvfb) the
// window player shows it, and "Yes" ends the game; where the dialog cannot be shown (an X server
// without core fonts), that is logged once and the back key again quits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Harness.h"
#include "RunOnce.h"
#include "XScreen.h"
#include "XSession.h"
#include "engine/Image.h"

using namespace tuffles::testing;
namespace fs = std::filesystem;

namespace {

// The dialog's title; the player's own goes on with its keys.
constexpr const char* kDialogTitle = "tuffles";
constexpr const char* kMainScreen = R"("layer":"MainLayer")";
constexpr const char* kDialogAsked = R"("call":"sendMSG_ColoseAPPDialog")";
constexpr const char* kCancelled = R"("entry":"nativeCancleCloseApp")";
constexpr const char* kEnded = R"("ev":"exit","code":0)";
constexpr const char* kNotShown = "quit dialog: cannot be shown";
// Only the built-in "fixed" font: the message box finds none of the fonts it asks for.
const std::vector<std::string> kWithoutCoreFonts{"-fp", "built-ins"};

// How many colours the rectangle holds: a drawn dialog (text on buttons) shows several.
size_t coloursIn(const engine::Image& image, const ScreenWindow& w) {
    std::set<uint32_t> colours;
    for (int row = 0; row < w.height; ++row)
        for (int col = 0; col < w.width; ++col) {
            size_t at = (static_cast<size_t>(w.y + row) * image.width + w.x + col) * 4;
            colours.insert(image.rgba[at] << 16 | image.rgba[at + 1] << 8 | image.rgba[at + 2]);
        }
    return colours.size();
}

bool traceHas(const std::string& path, const std::string& part) {
    return readFile(path).find(part) != std::string::npos;
}

// The player on the main screen of a fresh Xvfb.
class QuitDialog : public ::testing::Test {
  protected:
    void start(const std::vector<std::string>& serverArguments) {
        ASSERT_TRUE(onPath("Xvfb") && onPath("xdotool")) << "scripts/install-deps installs xvfb and xdotool";
        display_ = startXvfb(xserver_, serverArguments);
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
        player_ = std::make_unique<Child>(
            std::vector<std::string>{TUFFLES_BIN, "--seed", "3", "--offline", "--writable",
                                     dir_.path() + "/writable", "--trace", trace_},
            std::vector<std::string>{"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11"});
        ASSERT_TRUE(waitFor([&] { return traceHas(trace_, kMainScreen); })) << readFile(trace_);
        window_ = findPlayerWindow(display_);
        ASSERT_FALSE(window_.empty());
    }

    void press(const std::string& window, const char* key) const {
        xdotool(display_, "key --window " + window + " " + key);
    }

    TempDir dir_;
    const std::string trace_ = dir_.path() + "/trace.jsonl";
    std::unique_ptr<Child> xserver_;
    std::string display_;
    std::unique_ptr<Child> player_;
    std::string window_;
};

}  // namespace

TEST_F(QuitDialog, EscapeOnTheMainScreenShowsTheDialogAndYesEndsTheGame) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    XScreen screen(display_);
    ASSERT_TRUE(screen.open());
    press(window_, "Escape");
    std::optional<ScreenWindow> dialog;
    ASSERT_TRUE(waitFor([&] { return (dialog = screen.topWindow(kDialogTitle)).has_value(); }))
        << "no dialog window; the trace:\n"
        << readFile(trace_);
    EXPECT_TRUE(traceHas(trace_, kDialogAsked));

    // Drawn once it is mapped: its text and buttons show as more than a plain fill.
    engine::Image shot;
    ASSERT_TRUE(waitFor([&] { return coloursIn(shot = screen.grab(), *dialog) > 2; }))
        << "the dialog window stays blank";
    fs::create_directories(TUFFLES_WINDOW_SHOTS);
    const std::vector<uint8_t> png = engine::encodePng(shot);
    std::ofstream(std::string(TUFFLES_WINDOW_SHOTS) + "/quit-dialog.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    press(std::to_string(dialog->id), "Return");
    EXPECT_EQ(player_->wait(), 0) << readFile(trace_);
    EXPECT_TRUE(traceHas(trace_, R"("entry":"nativeCloseApp")")) << readFile(trace_);
    EXPECT_TRUE(traceHas(trace_, kEnded)) << readFile(trace_);
}

TEST_F(QuitDialog, WhereTheDialogCannotBeShownTheBackKeyAgainQuits) {
    ASSERT_NO_FATAL_FAILURE(start(kWithoutCoreFonts));
    press(window_, "Escape");
    ASSERT_TRUE(waitFor([&] { return traceHas(trace_, kCancelled); })) << readFile(trace_);
    const std::string trace = readFile(trace_);
    const auto first = trace.find(kNotShown);
    ASSERT_NE(first, std::string::npos) << trace;
    EXPECT_EQ(trace.find(kNotShown, first + 1), std::string::npos) << "logged once:\n" << trace;
    EXPECT_FALSE(traceHas(trace_, kEnded));

    press(window_, "Escape");
    EXPECT_EQ(player_->wait(), 0) << readFile(trace_);
    EXPECT_TRUE(traceHas(trace_, kEnded)) << readFile(trace_);
}
