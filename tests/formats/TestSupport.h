/*
 * Redirects asset lookup, listens to the trace and captures drawing for the length of a test.
 * AssetFolder and MissingEvents change process-wide state in their constructors and put it back in
 * their destructors, so tests keep them as locals: the folder before an asset is loaded, the
 * recorder before the call whose events matter. RecordingRenderer is passed to visit in place of a
 * real renderer.
 */
#pragma once
// Shared pieces of the format tests: a temporary asset folder on the search path, and a recorder
// of `missing` trace events.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/Trace.h"

namespace formats_test {

class AssetFolder {
  public:
    AssetFolder() {
        static int counter = 0;
        // The process id separates test programs running at the same time, and the counter
        // separates folders within one process.
        path_ = std::filesystem::temp_directory_path() /
                ("tuffles-formats-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
        saved_ = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths({path_.string()});
    }
    ~AssetFolder() {
        // The search paths go back before the folder is deleted, and the error_code form of
        // remove_all reports a failed deletion without throwing from the destructor.
        engine::FileUtils::instance().setSearchPaths(saved_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    void write(const std::string& name, std::string_view text) const {
        write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        auto file = path_ / name;
        // Creating the parents lets names such as fx/win.plist work. The stream closes on return,
        // so the file can be loaded right after.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::vector<std::string> saved_;
};

// Collects every `missing` event while alive.
class MissingEvents {
  public:
    MissingEvents() {
        engine::setLogEcho(false);
        // The sink captures this, so the object must stay where it is until the destructor removes
        // the sink.
        id_ = engine::Trace::instance().addSink([this](const std::string& line) {
            if (line.find("\"ev\":\"missing\"") != std::string::npos)
                lines_.push_back(line);
        });
    }
    ~MissingEvents() {
        engine::Trace::instance().removeSink(id_);
        engine::setLogEcho(true);
    }
    const std::vector<std::string>& lines() const { return lines_; }
    // True when exactly one missing event names the file (and, if given, the reason contains why).
    ::testing::AssertionResult reported(const std::string& file, const std::string& why = {}) const {
        if (lines_.size() != 1)
            return ::testing::AssertionFailure() << lines_.size() << " missing events";
        const std::string& l = lines_.front();
        // The quotes are part of the search, so the whole name must match, folder included:
        // bad.plist does not match maze/bad.plist.
        if (l.find("\"file\":\"" + file + "\"") == std::string::npos)
            return ::testing::AssertionFailure() << "event does not name " << file << ": " << l;
        if (!why.empty() && l.find(why) == std::string::npos)
            return ::testing::AssertionFailure() << "reason lacks \"" << why << "\": " << l;
        return ::testing::AssertionSuccess();
    }

  private:
    int id_ = 0;
    std::vector<std::string> lines_;
};

// Keeps every quad drawn, with its texture and blend.
struct RecordingRenderer : engine::Renderer {
    struct Draw {
        engine::Texture2D* texture;
        engine::BlendFunc blend;
        engine::Quad quad;
    };
    std::vector<Draw> draws;
    // Counts batches, whereas draws holds one entry per quad.
    size_t calls = 0;
    void drawQuads(engine::Texture2D* texture, engine::BlendFunc blend, const engine::Quad* quads,
                   size_t count) override {
        ++calls;
        // Quads are copied, since the caller's array need not outlive the call.
        for (size_t i = 0; i < count; ++i) draws.push_back({texture, blend, quads[i]});
    }
};

}  // namespace formats_test
