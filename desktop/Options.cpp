/*
 * Turns the command line into an Options value, applies that value to the engine, and can write it
 * back out as a headless command. Parsing starts from the defaults, walks the arguments and stops
 * at the first bad one; rules that involve several options wait until the loop is done, so the
 * order of arguments does not matter to them. The asset path is not examined while parsing:
 * assetFolderProblem does that as a separate call. The replay command compares against the same
 * defaults the parser starts from and spells out only what differs.
 */
#include "Options.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "OpenTarget.h"
#include "PlayerKeys.h"
#include "Script.h"
#include "engine/ArchiveShelf.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/ZipArchive.h"

namespace tuffles {

const char* usage() {
    return "usage: tuffles [--assets DIR|ARCHIVE] [--writable DIR] [--seed N] [--clock EPOCH_SECONDS]\n"
           "               [--catalogue-url URL] [--offline] [--open TARGET] [--record FILE] [--trace "
           "FILE|-]\n"
           "               [--audio FILE.wav]\n"
           "               [--headless --script FILE|- [--trace FILE|-] [--screenshots DIR]]\n"
           "       tuffles --check-display | --help\n";
}

std::string helpText() {
    std::string text = usage();
    text +=
        "\n"
        "Without --headless: plays in a 1280 x 768 window (resizable), the mouse as the finger, real sound,\n"
        "exactly 1/60 s of game time a drawn frame. With --headless: no window; the script is the host and\n"
        "the finger, in virtual time of 1/60 s a frame; exits 0 when the script ends, 2 on a malformed "
        "line.\n"
        "\n"
        "Options:\n"
        "  --assets DIR|ARCHIVE  the asset folder, or an APK or zip holding the pack in its assets/ folder\n"
        "                        (default: the build's generated placeholder pack)\n"
        "  --writable DIR        the writable folder (default: under the user's data folder)\n"
        "  --seed N              seeds the random numbers (0 to 4294967295), for repeatable runs\n"
        "  --clock EPOCH_SECONDS the device's wall clock\n"
        "  --catalogue-url URL   the product-catalogue server of the more-apps board\n"
        "  --offline             the host answers that there is no network\n"
        "  --open TARGET         starts in that game (no intro movie), through the loading scene; one of\n"
        "                        " +
        openTargetNames() +
        "\n"
        "  --record FILE         (window) writes the session as a script that replays it headless\n"
        "  --trace FILE|-        writes the trace (JSON Lines) to the file, or alone on standard output\n"
        "  --audio FILE.wav      mixes every sound of the session into a WAV file (48 kHz, 16-bit stereo),\n"
        "                        exactly 1/60 s of sound a frame; the same script gives the same file\n"
        "  --check-display       (window) exits 0 when a window can be shown here; otherwise says why, exit "
        "2\n"
        "  --headless            runs a script without a window\n"
        "  --script FILE|-       (headless) the script; '-' reads commands from standard input, each run\n"
        "                        as its line arrives\n"
        "  --screenshots DIR     (headless) where `screenshot NAME` writes its pictures\n"
        "  --help, -h            this text\n"
        "\n"
        "Script commands (one a line, '#' starts a comment; X Y in design points, 1280 x 768, origin\n"
        "bottom-left):\n";
    text += scriptCommandsHelp();
    text += "\nWindow keys:\n";
    constexpr size_t kKeysColumn = 20;
    for (const PlayerKey& key : kPlayerKeys) {
        std::string keys = key.keys;
        // Pads the key names to a 20-character column: "F1" gets 18 spaces and "Escape, Backspace"
        // gets 3. Names of 20 characters or more still get one space, since the subtraction would
        // otherwise wrap around as an unsigned number.
        text += "  " + keys + std::string(keys.size() < kKeysColumn ? kKeysColumn - keys.size() : 1, ' ') +
                key.effect + "\n";
    }
    return text;
}

namespace {

// Files only an asset pack holds: the main screen's backdrop and the loading scene's picture.
constexpr const char* kPackMarkers[] = {"main/bg.png", "iPad/LoadingLayer/loading.png"};

// Succeeds only when the whole text is one number that fits T, so "", "12x", " 12" and "+12" all
// fail. After a failure out may still have been written ("12x" leaves 12 there), so callers read
// it only when this returns true.
template <class T>
bool parseInteger(const char* text, T& out) {
    std::string_view s(text);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// A word the shell passes on as it is: quoted when it holds anything but plain path characters.
std::string shellWord(const std::string& word) {
    constexpr std::string_view kPlain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./:=@%+,-";
    // An empty word must go on to the quoting, or it would vanish from the command line instead of
    // staying an empty argument.
    if (!word.empty() && word.find_first_not_of(kPlain) == std::string::npos)
        return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so an apostrophe closes the quotes, adds an
    // escaped one and opens them again: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The path as a command run from the project's root finds it: relative to the root when it lies
// under it, absolute otherwise.
std::string fromProjectRoot(const std::string& path) {
    namespace fs = std::filesystem;
    // With an error code passed in, the filesystem calls report failure there instead of throwing.
    std::error_code error;
    const fs::path absolute = fs::weakly_canonical(fs::absolute(path, error), error);
    // Both sides are made canonical first because lexically_relative compares only the text of the
    // paths: a symlink or ".." in one of them would hide that they share a root. With the root at
    // /p, /p/a/b gives a/b and is used as is, while /q/x gives ../q/x, whose leading ".." selects
    // the absolute path.
    const fs::path relative = absolute.lexically_relative(fs::weakly_canonical(TUFFLES_SOURCE_DIR, error));
    const bool underRoot = !relative.empty() && *relative.begin() != "..";
    return shellWord((underRoot ? relative : absolute).string());
}

// The program running now, so that the replay starts the same build.
std::string runningProgram() {
    std::error_code error;
    // The link exists only where Linux's /proc is mounted; elsewhere the bare name is used and the
    // shell looks it up in its PATH.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("tuffles") : fromProjectRoot(program.string());
}

// Tries XDG_DATA_HOME, then HOME, then /tmp; a variable that is set but empty counts as unset. The
// replay command calls this again to recognise the default, so the answer must depend on nothing
// but the environment.
std::string defaultWritable() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/tuffles/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tuffles/";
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
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. Whatever stands there is taken, even if it starts with a dash: that lets
        // "-" name a standard stream, and it also means `--trace --offline` traces to a file
        // called "--offline".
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
            // Parsing carries on after this, so help and error can both be set in the result.
            parsed.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--check-display") {
            o.checkDisplay = true;
        } else if (arg == "--offline") {
            o.offline = true;
        } else if (arg == "--assets") {
            if (!value(v))
                return parsed;
            o.assets = v;
        } else if (arg == "--writable") {
            if (!value(v))
                return parsed;
            o.writable = v;
        } else if (arg == "--script") {
            if (!value(v))
                return parsed;
            o.script = v;
        } else if (arg == "--trace") {
            if (!value(v))
                return parsed;
            o.trace = v;
        } else if (arg == "--screenshots") {
            if (!value(v))
                return parsed;
            o.screenshots = v;
        } else if (arg == "--audio") {
            if (!value(v))
                return parsed;
            o.audio = v;
        } else if (arg == "--open") {
            if (!value(v))
                return parsed;
            // Checked here so that o.open is either empty or a name the game table knows by the
            // time parsing succeeds.
            if (std::string problem = openProblem(v); !problem.empty()) {
                parsed.error = problem;
                return parsed;
            }
            o.open = v;
        } else if (arg == "--record") {
            if (!value(v))
                return parsed;
            o.record = v;
        } else if (arg == "--catalogue-url") {
            if (!value(v))
                return parsed;
            o.catalogueUrl = v;
        } else if (arg == "--seed") {
            if (!value(v))
                return parsed;
            uint32_t seed = 0;
            // The unsigned 32-bit type enforces the range in the message: both -1 and 4294967296
            // are refused.
            if (!parseInteger(v, seed)) {
                parsed.error = "--seed takes a whole number from 0 to 4294967295";
                return parsed;
            }
            o.seed = seed;
        } else if (arg == "--clock") {
            if (!value(v))
                return parsed;
            // Signed, so moments before 1970 are accepted as negative numbers.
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
    // At most one of these is reported, the first that applies. Options count as given when their
    // text is not empty, so `--script ""` is treated as no script at all.
    if (!o.headless && (!o.script.empty() || !o.screenshots.empty()))
        parsed.error = "--script and --screenshots go with --headless";
    else if (o.headless && o.script.empty())
        parsed.error = "--headless needs --script FILE";
    else if (o.headless && o.checkDisplay)
        parsed.error = "--check-display goes with the window player (without --headless)";
    else if (o.headless && !o.record.empty())
        parsed.error = "--record goes with the window player (without --headless)";
    return parsed;
}

namespace {

std::string markerNames() {
    std::string names;
    for (const char* marker : kPackMarkers) names += std::string(names.empty() ? "" : " or ") + marker;
    return names;
}

std::string assetArchiveProblem(const std::string& file) {
    std::string why;
    auto archive = engine::ZipArchive::open(file, why);
    if (!archive)
        return "the asset archive " + file + " cannot be read as a zip archive: " + why;
    const std::string folder = std::string(engine::ArchiveShelf::kPackFolder) + "/";
    // One marker is enough: a pack that lacks some of its pictures still passes, and only an
    // archive with none of them is turned away.
    for (const char* marker : kPackMarkers)
        if (archive->contains(folder + marker))
            return {};
    return "the asset archive " + file + " holds no asset pack in " + folder + " (no " + markerNames() +
           "); tuffles-assets check " + file + " lists what it lacks";
}

}  // namespace

std::string assetFolderProblem(const std::string& folder) {
    std::error_code error;
    // An existing regular file is taken for an archive whatever its extension. This has to come
    // before the directory test, which would report every archive as a missing folder.
    if (std::filesystem::is_regular_file(folder, error))
        return assetArchiveProblem(folder);
    if (!std::filesystem::is_directory(folder, error))
        return "the asset folder " + folder + " does not exist (or is not a folder)";
    for (const char* marker : kPackMarkers)
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / marker, error))
            return {};
    return "the asset folder " + folder + " holds no asset pack (no " + markerNames() +
           "); tuffles-assets check " + folder + " lists what it lacks";
}

std::string replayCommandLine(const Options& o, const std::string& script) {
    std::string line = runningProgram() + " --headless --script " + fromProjectRoot(script);
    // Compared as text, so the default folder spelled another way is still written out, which does
    // no harm to the replay.
    if (o.assets != TUFFLES_DEFAULT_ASSET_DIR)
        line += " --assets " + fromProjectRoot(o.assets);
    // The same writable folder: the more-apps picture cache and the saved state are read from it.
    if (o.writable != defaultWritable())
        line += " --writable " + fromProjectRoot(o.writable);
    // Tests whether a seed was given, not its value, so that `--seed 0` is carried over too.
    if (o.seed)
        line += " --seed " + std::to_string(*o.seed);
    if (o.clock)
        line += " --clock " + std::to_string(*o.clock);
    if (!o.open.empty())
        line += " --open " + o.open;
    if (o.offline)
        line += " --offline";
    if (!o.catalogueUrl.empty())
        line += " --catalogue-url " + shellWord(o.catalogueUrl);
    // The replay traces to standard output; the session's own trace, audio and record files are
    // not repeated.
    return line + " --trace -";
}

void applyOptions(const Options& options) {
    auto& files = engine::FileUtils::instance();
    files.setSearchPaths({engine::ArchiveShelf::searchPathFor(options.assets)});
    files.setWritablePath(options.writable);
    // Without `--seed` the generator is left as it is.
    if (options.seed)
        engine::Random::instance().seed(*options.seed);
    // The optional is handed over even when empty, unlike the seed, so this call is made in every
    // case.
    engine::WallClock::set(options.clock);
    auto& settings = engine::Settings::instance();
    if (!options.catalogueUrl.empty())
        settings.set("catalogue-url", options.catalogueUrl);
    // Written on every start, so a value set earlier cannot outlast a run without `--offline`; the
    // catalogue URL, by contrast, is left alone unless one is given.
    settings.set("network", options.offline ? "off" : "on");
}

}  // namespace tuffles
