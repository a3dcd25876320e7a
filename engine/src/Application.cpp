/*
 * Publishes the most recently constructed application as the global instance until its
 * destruction, and lets run return the launch hook's result.
 */
#include "engine/Application.h"

namespace engine {

Application* Application::instance_ = nullptr;

Application::Application() {
    instance_ = this;
}

Application::~Application() {
    if (instance_ == this)
        instance_ = nullptr;
}

Application* Application::getInstance() {
    return instance_;
}

bool Application::run() {
    return applicationDidFinishLaunching();
}

}  // namespace engine
