#pragma once
// A run of the app for the more-apps tests: a fresh engine with the stand-in host, a temporary
// writable folder, the catalogue server named by the setting, and a fresh icon service.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"
#include "TestServer.h"

namespace tuffles::testing {

// Lower-case hex MD5 of the text.
std::string md5Of(const std::string& text);
// A small real PNG of one colour.
std::string pngBytes(uint32_t rgba, int side = 8);
std::string readWhole(const std::string& path);
// The names in a folder in the order the folder listing gives them.
std::vector<std::string> listFolder(const std::string& path);
// Every file below a folder, relative to it.
std::vector<std::string> filesBelow(const std::string& path);

class MoreAppsTest : public ::testing::Test {
  protected:
    MoreAppsTest();
    ~MoreAppsTest() override;

    // Steps frames until the condition holds; gives up after a bounded number of frames.
    bool stepUntil(const std::function<bool()>& done);
    // Steps frames until no HTTP request is outstanding and the service is no longer busy.
    bool waitForService();
    bool waitForHttpIdle();
    // Starts a new run of the app: the service is made again from the cache folder.
    void newRun();

    std::string cacheDir() const { return writable.path() + "/imageCache/"; }
    std::string cacheName(const std::string& address) const { return md5Of(address) + ".png"; }
    std::vector<std::string> logLines() const;
    bool logged(const std::string& text) const;
    // HTTP requests the engine sent with this tag ("List" for the catalogue).
    size_t requestsSent(const std::string& tag) const;

    CatalogueServer server;
    Harness h;
    const TempDir& writable = h.writable();
};

}  // namespace tuffles::testing
