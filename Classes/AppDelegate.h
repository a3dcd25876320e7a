#pragma once
// The application delegate: sets the display up at launch, builds the first scene and keeps it
// waiting for the intro movie; pauses and resumes the engine with the app. It holds no state.
#include "engine/Application.h"

class AppDelegate : public engine::Application {
  public:
    static constexpr double kFrameInterval = 1.0 / 60;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
