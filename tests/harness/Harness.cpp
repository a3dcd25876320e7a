/*
 * Gives each test a clean engine and takes it away again. The engine lives in shared singletons,
 * so the constructor resets them, points them at the asset pack and a temporary folder, and
 * attaches the host and the trace; the destructor detaches both. Node look-ups walk the running
 * scene afresh on each call.
 */
#include "Harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HostCalls.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"

namespace fs = std::filesystem;

namespace tuffles::testing {

namespace {

void resetEngine() {
    engine::Director::getInstance()->reset();
    engine::ArmatureDataManager::instance().clear();
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    engine::TextureCache::instance().removeAllTextures();
    engine::AudioEngine::instance().reset();
}

}  // namespace

// A variable set to an empty string counts as unset.
const char* testAssetDir() {
    const char* chosen = std::getenv("TUFFLES_TEST_ASSETS");
    return chosen && *chosen ? chosen : TUFFLES_ASSET_DIR;
}

Harness::Harness(std::vector<std::string> extraSearchPaths) {
    resetEngine();
    // Being set is enough here: even an empty value turns the echo on.
    engine::setLogEcho(std::getenv("TUFFLES_TEST_LOG") != nullptr);
    std::vector<std::string> paths{testAssetDir()};
    paths.insert(paths.end(), extraSearchPaths.begin(), extraSearchPaths.end());
    engine::FileUtils::instance().setSearchPaths(paths);
    engine::FileUtils::instance().setWritablePath(writable_.path());
    // A fixed seed makes random choices repeat from one run to the next.
    engine::Random::instance().seed(12345);
    engine::HostCalls::setCurrent(&host_.calls());
    sink_ = engine::Trace::instance().addSink([this](const std::string& line) { trace_.add(line); });
}

Harness::~Harness() {
    // The reset comes first, while the host and the sink are still attached. Both point into
    // members destroyed right after this body, so they must be detached here.
    resetEngine();
    engine::HostCalls::setCurrent(nullptr);
    engine::Trace::instance().removeSink(sink_);
}

double Harness::now() const {
    return engine::Director::getInstance()->getTotalTime();
}

engine::Node* Harness::scene() const {
    return engine::Director::getInstance()->getRunningScene();
}

namespace {
void collect(engine::Node* node, const std::function<bool(engine::Node*)>& match,
             std::vector<engine::Node*>& out) {
    if (!node)
        return;
    // Testing the node before its children puts a parent ahead of its descendants, and
    // findByClass() answers the first match in that order.
    if (match(node))
        out.push_back(node);
    for (const auto& child : node->getChildren()) collect(child.get(), match, out);
}
}  // namespace

std::vector<engine::Node*> Harness::findAll(const std::function<bool(engine::Node*)>& match) const {
    std::vector<engine::Node*> out;
    collect(scene(), match, out);
    return out;
}

engine::Node* Harness::findByClass(const std::string& className) const {
    auto all = findAll([&](engine::Node* n) { return n->className() == className; });
    return all.empty() ? nullptr : all.front();
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tuffles-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer.
    char* made = mkdtemp(pattern.data());
    path_ = made ? made : pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& relative, const std::string& contents) const {
    fs::path full = fs::path(path_) / relative;
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << contents;
    return full.string();
}

}  // namespace tuffles::testing
