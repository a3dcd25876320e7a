#pragma once
// The application object the host starts: it gets the launch and background/foreground notices.

namespace engine {

class Application {
  public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Delivers the launch notice; answers what the application answered.
    bool run();

  private:
    static Application* instance_;
};

}  // namespace engine
