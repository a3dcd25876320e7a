/*
 * Gives the more-apps tests their helpers and sets up and ends each run. The constructor drops any
 * service instance left over and points the "catalogue-url" setting at the loopback server. Waits
 * step the harness frame by frame with a short real sleep between, because the server answers on
 * its own threads in real time. Checks on logs and requests read the events the harness recorded.
 */
#include "MoreAppsFixture.h"

#include <dirent.h>
#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZVHttpSingleton.h"
#include "engine/HttpClient.h"
#include "engine/Image.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;

namespace tuffles::testing {

namespace {
// Loopback answers take milliseconds; this bounds a wait at a few seconds of real time.
constexpr int kMaxWaitFrames = 3000;
constexpr auto kPausePerFrame = std::chrono::milliseconds(1);
}  // namespace

std::string md5Of(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        // Two hex digits and the terminating null; "%02x" keeps the leading zero, so 10 becomes
        // "0a".
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

std::string pngBytes(uint32_t rgba, int side) {
    engine::Image image;
    image.width = image.height = side;
    // The top byte is red and the lowest alpha: 0xFF000080 gives 255, 0, 0, 128 for each pixel.
    for (int i = 0; i < side * side; ++i) {
        image.rgba.push_back(uint8_t(rgba >> 24));
        image.rgba.push_back(uint8_t(rgba >> 16));
        image.rgba.push_back(uint8_t(rgba >> 8));
        image.rgba.push_back(uint8_t(rgba));
    }
    auto bytes = engine::encodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> listFolder(const std::string& path) {
    std::vector<std::string> names;
    // A folder that can't be opened gives an empty list; otherwise "." and ".." are among the
    // names.
    DIR* folder = opendir(path.c_str());
    if (!folder)
        return names;
    while (dirent* entry = readdir(folder)) names.emplace_back(entry->d_name);
    closedir(folder);
    return names;
}

std::vector<std::string> filesBelow(const std::string& path) {
    std::vector<std::string> files;
    // Throws if the folder does not exist, unlike listFolder.
    for (const auto& entry : fs::recursive_directory_iterator(path))
        if (!entry.is_directory())
            files.push_back(fs::relative(entry.path(), path).string());
    return files;
}

MoreAppsTest::MoreAppsTest() {
    ZVHttpSingleton::purgeInstance();
    engine::Settings::instance().set("catalogue-url", server.base());
}

MoreAppsTest::~MoreAppsTest() {
    // The server is a member and is destroyed after this body, so requests end while it can still
    // answer.
    waitForHttpIdle();
    ZVHttpSingleton::purgeInstance();
    engine::Settings::instance().clear();
}

bool MoreAppsTest::stepUntil(const std::function<bool()>& done) {
    for (int i = 0; i < kMaxWaitFrames; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(kPausePerFrame);
        h.frame();
    }
    // The last frame stepped may have met the condition, so it is tested once more.
    return done();
}

bool MoreAppsTest::waitForHttpIdle() {
    return stepUntil([] { return engine::HttpClient::getInstance().pendingCount() == 0; });
}

bool MoreAppsTest::waitForService() {
    return stepUntil([] {
        return engine::HttpClient::getInstance().pendingCount() == 0 &&
               !ZVHttpSingleton::getInstance()->isBusy();
    });
}

void MoreAppsTest::newRun() {
    // A failed assertion leaves only this helper: the service is then not purged and the calling
    // test runs on.
    ASSERT_TRUE(waitForHttpIdle());
    ZVHttpSingleton::purgeInstance();
}

std::vector<std::string> MoreAppsTest::logLines() const {
    std::vector<std::string> lines;
    for (const auto* e : h.events("log")) lines.push_back(e->str("text"));
    return lines;
}

bool MoreAppsTest::logged(const std::string& text) const {
    return h.count("log", "text", text) > 0;
}

size_t MoreAppsTest::requestsSent(const std::string& tag) const {
    size_t n = 0;
    for (const auto* e : h.events("http", "op", "request"))
        if (e->str("tag") == tag)
            ++n;
    return n;
}

}  // namespace tuffles::testing
