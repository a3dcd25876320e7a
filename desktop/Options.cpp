#include "Options.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Script.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Settings.h"

namespace tuffles {

const char* usage() {
    return "usage: tuffles [--assets DIR] [--writable DIR] [--seed N] [--clock EPOCH_SECONDS]\n"
           "               [--catalogue-url URL] [--offline]\n"
           "               [--headless --script FILE [--trace FILE|-] [--screenshots DIR]]\n";
}

namespace {

template <class T>
bool parseInteger(const char* text, T& out) {
    std::string_view s(text);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::string defaultWritable() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tuffles/";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tuffles/";
    return "/tmp/tuffles/";
}

}  // namespace

ParsedOptions parseOptions(int argc, char** argv) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    o.assets = TUFFLES_DEFAULT_ASSET_DIR;
    o.writable = defaultWritable();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                parsed.error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--offline") {
            o.offline = true;
        } else if (arg == "--assets") {
            if (!value(v)) return parsed;
            o.assets = v;
        } else if (arg == "--writable") {
            if (!value(v)) return parsed;
            o.writable = v;
        } else if (arg == "--script") {
            if (!value(v)) return parsed;
            o.script = v;
        } else if (arg == "--trace") {
            if (!value(v)) return parsed;
            o.trace = v;
        } else if (arg == "--screenshots") {
            if (!value(v)) return parsed;
            o.screenshots = v;
        } else if (arg == "--catalogue-url") {
            if (!value(v)) return parsed;
            o.catalogueUrl = v;
        } else if (arg == "--seed") {
            if (!value(v)) return parsed;
            uint32_t seed = 0;
            if (!parseInteger(v, seed)) {
                parsed.error = "--seed takes a whole number from 0 to 4294967295";
                return parsed;
            }
            o.seed = seed;
        } else if (arg == "--clock") {
            if (!value(v)) return parsed;
            int64_t clock = 0;
            if (!parseInteger(v, clock)) {
                parsed.error = "--clock takes seconds since the epoch";
                return parsed;
            }
            o.clock = clock;
        } else {
            parsed.error = "unknown option " + quoteForError(arg);
            return parsed;
        }
    }
    if (!o.headless && (!o.script.empty() || !o.trace.empty() || !o.screenshots.empty()))
        parsed.error = "--script, --trace and --screenshots go with --headless";
    else if (o.headless && o.script.empty())
        parsed.error = "--headless needs --script FILE";
    return parsed;
}

void applyOptions(const Options& options) {
    auto& files = engine::FileUtils::instance();
    files.setSearchPaths({options.assets});
    files.setWritablePath(options.writable);
    if (options.seed) engine::Random::instance().seed(*options.seed);
    engine::WallClock::set(options.clock);
    auto& settings = engine::Settings::instance();
    if (!options.catalogueUrl.empty()) settings.set("catalogue-url", options.catalogueUrl);
    settings.set("network", options.offline ? "off" : "on");
}

}  // namespace tuffles
