// The player's window events reach the game as the host would deliver them: the mouse as the finger
// in design points, Escape and Backspace as the back key, minimise/restore as background/foreground;
// frame by frame, so that a recording of them replays exactly.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"
#include "WindowEvents.h"
#include "engine/Director.h"
#include "engine/Layer.h"

using namespace engine;

namespace tuffles::testing {
namespace {

// Feeds made-up SDL events to the window event queue and checks what comes out at the other end.
// Handling an event only stores it or sets a flag; delivering passes touches and back keys to the
// layer and host calls to the recording host, in the order they came. A touch event ends a
// delivery so that a frame can run before the next one. With a recorder, the same deliveries are
// also written as a script.
class RecordingHost : public Host {
  public:
    std::vector<std::string> calls;
    void launch() override { calls.push_back("launch"); }
    void movieEnd() override { calls.push_back("movieEnd"); }
    void quitConfirm() override { calls.push_back("quitConfirm"); }
    void quitCancel() override { calls.push_back("quitCancel"); }
    void background() override { calls.push_back("background"); }
    void foreground() override { calls.push_back("foreground"); }
    void surfaceLost() override { calls.push_back("surfaceLost"); }
    void setNetwork(bool) override { calls.push_back("setNetwork"); }
};

// Logs each touch and back key as text in the order received, so tests can compare the whole
// sequence at once.
class FingerLayer : public Layer {
  public:
    std::vector<std::string> seen;
    // The comma logs the touch first and then returns true, since note itself returns nothing.
    bool onTouchBegan(Touch* t) override { return note("began", t), true; }
    void onTouchMoved(Touch* t) override { note("moved", t); }
    void onTouchEnded(Touch* t) override { note("ended", t); }
    void onTouchCancelled(Touch* t) override { note("cancelled", t); }
    void keyBackClicked() override { seen.push_back("back"); }

  private:
    void note(const char* what, Touch* t) {
        // The cast cuts off fractions, so a location of 200.9 would be logged as 200.
        seen.push_back(std::string(what) + " " + std::to_string(int(t->getLocation().x)) + "," +
                       std::to_string(int(t->getLocation().y)));
    }
};

// SDL_Event is a union: the type tells which member is valid, so type and member must be set as a
// pair, here and in the helpers below.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// Minimising and restoring share one event type and differ only in this inner code.
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class WindowEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto scene = Scene::create();
        auto layer = makeRef<FingerLayer>();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        // A plain pointer for the tests to look through; the scene owns the layer.
        layer_ = layer.get();
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);
        // Runs a frame with the scene before any test queues an event.
        harness_.frame();
    }

    // Hands over everything queued, with the frame each touch event takes; answers the frames run.
    int deliverAll(Recorder* recorder = nullptr) {
        int frames = 0;
        // True means a touch event was handed over and needs its frame. Back keys and host calls
        // go out along the way without one, so a queue of only those is emptied and answers 0.
        while (events_.deliver(harness_.driver(), recorder)) {
            harness_.frame();
            ++frames;
        }
        return frames;
    }

    Harness harness_;
    RecordingHost host_;
    // Declared after host_, which it refers to: members are built in this order and destroyed in
    // reverse.
    WindowEvents events_{host_};
    FingerLayer* layer_ = nullptr;
};

TEST(WindowInput, MouseMapsToDesignPointsFromTheBottomLeft) {
    struct Case {
        float x, y;
        int width, height;
        float designX, designY;
    };
    // Each axis scales on its own and y is turned over. For the last case x is 1000 × 1280 / 2000
    // = 640 and y is (400 - 100) × 768 / 400 = 576.
    const Case cases[] = {
        {0, 0, 1280, 768, 0, 768},                                        // top-left corner of the window
        {0, 768, 1280, 768, 0, 0},                                        // bottom-left: the design origin
        {640, 384, 1280, 768, 640, 384},  {320, 96, 640, 384, 640, 576},  // half-size window: doubled
        {1000, 100, 2000, 400, 640, 576},  // stretched unevenly, as the picture is
    };
    for (const auto& c : cases) {
        engine::Vec2 p = windowToDesign(c.x, c.y, c.width, c.height);
        EXPECT_FLOAT_EQ(p.x, c.designX) << c.x << "," << c.y << " in " << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(p.y, c.designY) << c.x << "," << c.y << " in " << c.width << "x" << c.height;
    }
}

TEST_F(WindowEventsTest, LeftButtonIsTheFingerInDesignPoints) {
    // Half the design size, so points double: the press at (100, 300) becomes x 200 and y (384 -
    // 300) × 2 = 168.
    events_.setWindowSize(640, 384);
    events_.handle(mouseMotion(10, 10));  // no finger down: nothing
    events_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 300));
    events_.handle(mouseMotion(150, 250));
    events_.handle(mouseButton(SDL_MOUSEBUTTONUP, 200, 200));
    // The right button is no finger, so it adds neither an entry nor a fourth frame.
    events_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(layer_->seen.empty()) << "nothing reaches the game before the player delivers it";
    EXPECT_EQ(deliverAll(), 3);
    EXPECT_EQ(layer_->seen, (std::vector<std::string>{"began 200,168", "moved 300,268", "ended 400,368"}));
}

TEST_F(WindowEventsTest, EscapeAndBackspaceAreTheBackKey) {
    events_.handle(key(SDLK_ESCAPE));
    events_.handle(key(SDLK_BACKSPACE));
    events_.handle(key(SDLK_ESCAPE, true));  // a held key does not repeat the back key
    events_.handle(key(SDLK_a));
    EXPECT_EQ(deliverAll(), 0) << "the back key takes no frame of its own";
    EXPECT_EQ(layer_->seen, (std::vector<std::string>{"back", "back"}));
}

TEST_F(WindowEventsTest, OneTouchEventAFrameAndMovesInARowCountAsTheLast) {
    events_.setWindowSize(1280, 768);
    events_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 700));
    events_.handle(mouseMotion(110, 690));
    events_.handle(mouseMotion(120, 680));
    events_.handle(key(SDLK_ESCAPE));
    // The key queued before this move keeps it from merging with the moves at 110 and 120, of
    // which only the last, (120, 88), is delivered.
    events_.handle(mouseMotion(130, 670));
    events_.handle(mouseButton(SDL_MOUSEBUTTONUP, 130, 670));
    std::vector<std::string> perFrame;
    while (events_.deliver(harness_.driver(), nullptr)) {
        // Takes the newest entry only; the back key does not appear because the move at 130
        // follows it in the same delivery.
        perFrame.push_back(layer_->seen.back());
        harness_.frame();
    }
    EXPECT_EQ(perFrame,
              (std::vector<std::string>{"began 100,68", "moved 120,88", "moved 130,98", "ended 130,98"}));
    EXPECT_EQ(layer_->seen[2], "back") << "the back key keeps its place between the touch events";
}

TEST_F(WindowEventsTest, TheRecordingIsAScriptOfWhatWasDelivered) {
    std::ostringstream script;
    Recorder recorder(script);
    events_.setWindowSize(640, 384);
    // Frames recorded in a row are gathered into one line, here "frames 2".
    recorder.frame();
    recorder.frame();
    events_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 101, 33));
    events_.handle(mouseMotion(102, 34));
    // The frames run for the touches are not recorded: down and move each stand for their own
    // frame, so no "frames" line comes between them.
    deliverAll(&recorder);
    recorder.frame();
    events_.handle(key(SDLK_BACKSPACE));
    // An answer waits in the same queue as the window events, so it comes out between the back key
    // and the release.
    events_.queueAnswer(CommandKind::QuitCancel);
    events_.handle(mouseButton(SDL_MOUSEBUTTONUP, 103, 35));
    events_.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    events_.handle(window(SDL_WINDOWEVENT_RESTORED));
    deliverAll(&recorder);
    recorder.frame();
    recorder.frame();
    // Must come last, as no event follows the final two frames.
    recorder.finish();
    EXPECT_EQ(script.str(),
              "frames 2\n"
              "down 202 702\n"
              "move 204 700\n"
              "frames 1\n"
              "back\n"
              "quit-cancel\n"
              "up 206 698\n"
              "background\n"
              "foreground\n"
              "frames 2\n");
    // The recording has to be readable by the parser that runs scripts, not just look right.
    auto parsed = parseScript(script.str());
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    // The back key and touches go to the layer, so only the answer and the two window changes
    // reach the host.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"quitCancel", "background", "foreground"}));
}

TEST_F(WindowEventsTest, F1FlipsTheOverlayAndF12AsksForAScreenshot) {
    EXPECT_FALSE(events_.takeOverlayToggle());
    events_.handle(key(SDLK_F1));
    EXPECT_TRUE(events_.takeOverlayToggle());
    // Asking also clears the toggle, so each change is reported once; the screenshot request below
    // works the same way.
    EXPECT_FALSE(events_.takeOverlayToggle());
    events_.handle(key(SDLK_F1));
    events_.handle(key(SDLK_F1));
    EXPECT_FALSE(events_.takeOverlayToggle()) << "pressed twice: the overlay stays as it was";
    events_.handle(key(SDLK_F12));
    EXPECT_TRUE(events_.takeScreenshotRequest());
    EXPECT_FALSE(events_.takeScreenshotRequest());
    EXPECT_EQ(deliverAll(), 0);
    EXPECT_TRUE(layer_->seen.empty()) << "the player's own keys do not reach the game";
}

TEST_F(WindowEventsTest, MinimiseAndRestoreAreBackgroundAndForeground) {
    events_.setWindowSize(1280, 768);
    events_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 640, 384));
    events_.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    // Already true before anything is delivered, while the host call is still waiting in the
    // queue.
    EXPECT_TRUE(events_.isMinimised());
    // A repeated minimise, like the repeated restore below, must not lead to a second host call.
    events_.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    events_.handle(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(events_.isMinimised());
    events_.handle(window(SDL_WINDOWEVENT_RESTORED));
    deliverAll();
    EXPECT_FALSE(events_.inBackground());
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"background", "foreground"}));
    // The finger that was down when the window went away is cancelled.
    ASSERT_EQ(layer_->seen.size(), 2u);
    // Tests for the prefix alone, leaving the place of the cancelled touch open.
    EXPECT_EQ(layer_->seen[1].rfind("cancelled", 0), 0u);
    EXPECT_TRUE(events_.takeResized()) << "sizes are read again after a restore";
    EXPECT_FALSE(events_.takeResized());
}

TEST_F(WindowEventsTest, ClosingTheWindowAsksToQuit) {
    EXPECT_FALSE(events_.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    events_.handle(quit);
    // Known as soon as the event is handled; no delivery is needed.
    EXPECT_TRUE(events_.quitRequested());
}

}  // namespace
}  // namespace tuffles::testing
