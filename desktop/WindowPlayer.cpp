// The desktop player: a resizable window, the mouse as the single finger, Escape or Backspace as the
// device back key, minimise/restore as background/foreground, real sound. Every drawn frame is
// exactly 1/60 s of game time, as in the headless runner, paced to the real clock.
#include "WindowPlayer.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <utility>

#include "AudioTee.h"
#include "GlContext.h"
#include "Host.h"
#include "NodeOverlay.h"
#include "OpenTarget.h"
#include "PlayerKeys.h"
#include "Recorder.h"
#include "TraceOutput.h"
#include "WindowEvents.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/GLES2Renderer.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/OpenAlAudio.h"

namespace tuffles {

namespace {

// While in the background nothing is drawn; events are still read this often.
constexpr int kBackgroundPollMs = 100;

enum class QuitAnswer { Stay, Quit, NotShown };

// The quit dialog the host shows when the game asks whether to leave.
QuitAnswer askToQuit(SDL_Window* window) {
    enum Button { kStay, kQuit };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kStay, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kQuit, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = "tuffles";
    box.message = "Quit the game?";
    box.numbuttons = SDL_arraysize(buttons);
    box.buttons = buttons;
    int chosen = kStay;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        engine::log("quit dialog: cannot be shown (%s); the back key again quits", SDL_GetError());
        return QuitAnswer::NotShown;
    }
    return chosen == kQuit ? QuitAnswer::Quit : QuitAnswer::Stay;
}

// F12: what the window shows now, into the writable folder, named by the frame.
void writeScreenshot(engine::GLES2Renderer& renderer) {
    std::string folder = engine::FileUtils::instance().writablePath();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string path =
        (std::filesystem::path(folder) /
         ("screenshot-" + std::to_string(engine::Director::getInstance()->getTotalFrames()) + ".png"))
            .string();
    std::vector<uint8_t> png = engine::encodePng(renderer.readPixels());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!png.empty() && out.good())
        engine::log("screenshot written to %s", path.c_str());
    else
        engine::log("screenshot %s could not be written", path.c_str());
}

class Player {
  public:
    Player(GlContext& gl, engine::GLES2Renderer& renderer, Host& host, Recorder* recorder)
        : gl_(gl), renderer_(renderer), events_(host), recorder_(recorder) {
        // A recorded session must see each download at the same frame as its replay does.
        driver_.setWaitsForNetwork(recorder != nullptr);
    }

    // The host was asked to show the quit dialog; it is shown before the next frame.
    void quitDialogAsked() { quitAsked_ = true; }

    // Frame after frame until the game ends or the window is closed.
    void play() {
        auto* director = engine::Director::getInstance();
        updateSizes();
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        while (!director->hasEnded()) {
            const Uint64 start = SDL_GetPerformanceCounter();
            if (events_.inBackground())
                SDL_WaitEventTimeout(nullptr, kBackgroundPollMs);
            for (SDL_Event e; SDL_PollEvent(&e);) events_.handle(e);
            if (events_.quitRequested())
                break;
            if (events_.takeResized())
                updateSizes();
            if (events_.takeOverlayToggle())
                overlayOn_ = !overlayOn_;
            if (quitAsked_) {
                quitAsked_ = false;
                events_.queueAnswer(answerQuitDialog());
            }
            const bool touched = events_.deliver(driver_, recorder_);
            if (director->hasEnded())
                break;
            if (events_.inBackground())
                continue;
            driver_.frame();
            if (recorder_ && !touched)
                recorder_->frame();
            if (overlayOn_) {
                overlay_.draw(renderer_, director->getRunningScene());
                renderer_.endFrame();
            }
            if (events_.takeScreenshotRequest())
                writeScreenshot(renderer_);
            gl_.swap();
            // Without vsync the swap returns at once: sleep the rest of the frame.
            double spent = double(SDL_GetPerformanceCounter() - start) / double(frequency);
            if (spent < engine::FrameDriver::kFrameSeconds)
                SDL_Delay(static_cast<Uint32>((engine::FrameDriver::kFrameSeconds - spent) * 1000));
        }
        if (recorder_)
            recorder_->finish();
    }

  private:
    // Where the dialog cannot be shown, the game stays at the first request and quits at the next,
    // so that the app can still be left.
    CommandKind answerQuitDialog() {
        if (quitDialogUnavailable_)
            return CommandKind::QuitConfirm;
        switch (askToQuit(gl_.window())) {
            case QuitAnswer::Quit:
                return CommandKind::QuitConfirm;
            case QuitAnswer::NotShown:
                quitDialogUnavailable_ = true;
                return CommandKind::QuitCancel;
            case QuitAnswer::Stay:
                break;
        }
        return CommandKind::QuitCancel;
    }

    void updateSizes() {
        int w = 0, h = 0;
        gl_.windowSize(w, h);
        events_.setWindowSize(w, h);
        gl_.drawableSize(w, h);
        engine::Director::getInstance()->setFrameSize(engine::Size(float(w), float(h)));
    }

    GlContext& gl_;
    engine::GLES2Renderer& renderer_;
    WindowEvents events_;
    Recorder* recorder_;
    engine::FrameDriver driver_;
    NodeOverlay overlay_;
    bool overlayOn_ = false;
    bool quitAsked_ = false;
    bool quitDialogUnavailable_ = false;
};

// A recording fixes the seed and the device clock, so that its replay draws the same numbers and
// sees the same date.
Options pinnedForRecording(Options options) {
    if (!options.seed)
        options.seed = std::random_device{}();
    if (!options.clock)
        options.clock = engine::WallClock::now();
    return options;
}

}  // namespace

int runWindow(const Options& given) {
    const Options options = given.record.empty() ? given : pinnedForRecording(given);
    std::ofstream recordFile;
    std::unique_ptr<Recorder> recorder;
    if (!options.record.empty()) {
        recordFile.open(options.record, std::ios::trunc);
        if (!recordFile) {
            std::fprintf(stderr, "tuffles: cannot write the recording %s\n", options.record.c_str());
            return 2;
        }
        recorder = std::make_unique<Recorder>(recordFile);
        recorder->comment("A window session, recorded. Replay it headless with:");
        recorder->comment("  " + replayCommandLine(options, options.record));
        recorder->comment(
            "(the writable folder, with the more-apps picture cache, is as the session left it)");
    }
    TraceOutput traceOutput;
    if (std::string why; !traceOutput.open(options.trace, why)) {
        std::fprintf(stderr, "tuffles: %s\n", why.c_str());
        return 2;
    }

    std::string why;
    auto gl =
        GlContext::openWindow(playerWindowTitle().c_str(), static_cast<int>(engine::Director::kDesignWidth),
                              static_cast<int>(engine::Director::kDesignHeight), why);
    if (!gl) {
        std::fprintf(stderr, "tuffles: cannot open the window: %s\n", why.c_str());
        return 1;
    }
    // Vsync paces the frames where the driver offers it; the player sleeps where it does not.
    SDL_GL_SetSwapInterval(1);

    applyOptions(options);
    std::unique_ptr<engine::AudioBackend> audio = engine::OpenAlAudio::open(why);
    if (!audio)
        engine::log("audio: no sound (%s)", why.c_str());
    if (!options.audio.empty()) {
        auto track = engine::OpenAlAudio::openTrackFile(options.audio, why);
        if (!track) {
            std::fprintf(stderr, "tuffles: --audio: %s\n", why.c_str());
            return 2;
        }
        if (audio)
            audio = std::make_unique<AudioTee>(std::move(audio), std::move(track));
        else
            audio = std::move(track);
    }
    engine::AudioEngine::instance().setBackend(std::move(audio));

    {
        engine::GLES2Renderer renderer;
        auto* director = engine::Director::getInstance();
        director->setRenderer(&renderer);
        // The first surface report launches the library with the window's size in pixels.
        int width = 0, height = 0;
        gl->drawableSize(width, height);
        director->setFrameSize(engine::Size(float(width), float(height)));
        Player* player = nullptr;
        HostSetup setup;
        // A game opened directly skips the intro movie, as the headless runner does.
        setup.movieEndsAtOnce = !options.open.empty();
        setup.quitDialog = [&player] {
            if (player)
                player->quitDialogAsked();
        };
        auto host = makeHost(options, std::move(setup));
        Player session(*gl, renderer, *host, recorder.get());
        player = &session;
        host->launch();
        if (const Game* target = findOpenTarget(options.open)) {
            openGame(*target);
        } else {
            // No intro movie plays on the desktop; the game goes on as if it had ended.
            if (recorder)
                recorder->command(CommandKind::MovieEnd);
            host->movieEnd();
        }
        session.play();
        // The game's scenes give back their textures while the renderer and its context are alive.
        director->reset();
        director->setRenderer(nullptr);
    }
    engine::AudioEngine::instance().setBackend(nullptr);
    return 0;
}

}  // namespace tuffles
