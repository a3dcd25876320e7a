/*
 * Turns script text into checked commands. parseScript() numbers the lines and hands each to
 * parseScriptLine(), which drops the comment, splits the rest at whitespace and lets parseLine()
 * check the verb, the argument count and the ranges. A refusal comes back as a reason text and is
 * joined with the line number into a ScriptError. commandWord() goes the other way through the
 * same kSyntax table, so the words a Recorder writes are the ones parsed here. The help text has a
 * table of its own, which must be kept in step by hand.
 */
#include "Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace tuffles {

namespace {

struct Syntax {
    const char* word;
    CommandKind kind;
    int numbers;  // how many numbers follow
};

// Only verbs followed purely by numbers belong here. `network` and `screenshot` take words, so
// parseLine() and commandWord() handle them apart.
constexpr Syntax kSyntax[] = {
    {"wait", CommandKind::Wait, 1},
    {"frames", CommandKind::Frames, 1},
    {"down", CommandKind::Down, 2},
    {"move", CommandKind::Move, 2},
    {"up", CommandKind::Up, 2},
    {"cancel", CommandKind::Cancel, 2},
    {"tap", CommandKind::Tap, 2},
    {"drag", CommandKind::Drag, 5},
    {"back", CommandKind::Back, 0},
    {"movie-end", CommandKind::MovieEnd, 0},
    {"quit-confirm", CommandKind::QuitConfirm, 0},
    {"quit-cancel", CommandKind::QuitCancel, 0},
    {"background", CommandKind::Background, 0},
    {"foreground", CommandKind::Foreground, 0},
    {"surface-lost", CommandKind::SurfaceLost, 0},
    {"dump", CommandKind::Dump, 0},
    {"monkey", CommandKind::Monkey, 1},
};

// Longer runs than a day of virtual time are mistakes: they would keep the runner busy for hours.
constexpr double kMaxSeconds = 24 * 60 * 60;
// Converts a frame count to seconds for the day limit: 5,184,000 frames are exactly 86,400 s and
// still pass.
constexpr double kFramesPerSecond = 60;
constexpr double kMaxMonkeyEvents = 100'000'000;
// Error messages quote at most this much of what the script wrote.
constexpr size_t kMaxQuoted = 60;

// File names longer than this cannot be made on the usual file systems.
constexpr size_t kMaxScreenshotName = 200;

std::string quoted(const std::string& word) {
    return quoteForError(word);
}

bool isWhole(double v) {
    return v == std::floor(v);
}

// The whole word must be a number: "12abc" stops the conversion early and is refused, as is a
// leading '+'. from_chars accepts "inf" and "nan", hence the isfinite test.
std::optional<double> parseNumber(const std::string& word) {
    double v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Needs at least one word, the verb. Each nullopt return sets why first, because the caller builds
// the error message from it.
std::optional<Command> parseLine(const std::vector<std::string>& words, int line, std::string& why) {
    const std::string& verb = words[0];
    // Wait is only a placeholder; every path that returns the command sets the real kind before
    // that.
    Command cmd{CommandKind::Wait, line, {}, {}};
    if (verb == "network") {
        if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) {
            why = "network takes 'on' or 'off'";
            return std::nullopt;
        }
        cmd.kind = words[1] == "on" ? CommandKind::NetworkOn : CommandKind::NetworkOff;
        return cmd;
    }
    if (verb == "screenshot") {
        if (words.size() != 2) {
            why = "screenshot takes one name";
            return std::nullopt;
        }
        // The name has to be a plain file name. ".." is refused anywhere in it, so "a..b" fails as
        // well.
        if (words[1].find('/') != std::string::npos || words[1].find("..") != std::string::npos) {
            why = "a screenshot name may not contain '/' or '..'";
            return std::nullopt;
        }
        if (words[1].size() > kMaxScreenshotName) {
            why = "screenshot name " + quoted(words[1]) + " is too long";
            return std::nullopt;
        }
        cmd.kind = CommandKind::Screenshot;
        cmd.name = words[1];
        return cmd;
    }
    for (const Syntax& s : kSyntax) {
        if (verb != s.word)
            continue;
        // The verb is not counted: "tap 10 20" is three words and two numbers. The checks below
        // rely on this match when they use back() and numbers[0].
        if (static_cast<int>(words.size()) - 1 != s.numbers) {
            why = verb + " takes " + std::to_string(s.numbers) + (s.numbers == 1 ? " number" : " numbers");
            return std::nullopt;
        }
        cmd.kind = s.kind;
        for (size_t i = 1; i < words.size(); ++i) {
            auto v = parseNumber(words[i]);
            if (!v) {
                why = quoted(words[i]) + " is not a number";
                return std::nullopt;
            }
            cmd.numbers.push_back(*v);
        }
        // For these three the last number is the duration: the only one of `wait` and `frames`,
        // the fifth of `drag`. Coordinates are not range-checked, so a drag may start at a
        // negative point.
        bool timed =
            s.kind == CommandKind::Wait || s.kind == CommandKind::Drag || s.kind == CommandKind::Frames;
        if (timed && cmd.numbers.back() < 0) {
            why = "a duration cannot be negative";
            return std::nullopt;
        }
        if ((s.kind == CommandKind::Frames || s.kind == CommandKind::Monkey) && !isWhole(cmd.numbers[0])) {
            why = verb + " takes a whole number";
            return std::nullopt;
        }
        // Brings the durations to one unit: `frames 120` counts as 2 s, while `wait` and `drag`
        // already give seconds. Untimed commands count as 0 and pass the limit.
        const double seconds = !timed                          ? 0
                               : s.kind == CommandKind::Frames ? cmd.numbers[0] / kFramesPerSecond
                                                               : cmd.numbers.back();
        if (seconds > kMaxSeconds) {
            why = "a duration beyond a day of virtual time (" +
                  std::to_string(static_cast<long>(kMaxSeconds)) + " s) is refused";
            return std::nullopt;
        }
        // Monkey is not timed, so the negative check above does not cover it and both ends are
        // tested here.
        if (s.kind == CommandKind::Monkey && (cmd.numbers[0] < 0 || cmd.numbers[0] > kMaxMonkeyEvents)) {
            why = "monkey takes 0 to " + std::to_string(static_cast<long>(kMaxMonkeyEvents)) + " events";
            return std::nullopt;
        }
        return cmd;
    }
    // Reached only when no verb matched, since a matching table row always returns from inside the
    // loop.
    why = "unknown command " + quoted(verb);
    return std::nullopt;
}

struct CommandHelp {
    const char* usage;
    const char* effect;
};

constexpr CommandHelp kCommandHelp[] = {
    {"wait S", "advance S seconds (rounded to whole frames)"},
    {"frames N", "advance N frames"},
    {"down X Y", "the finger goes down, then one frame"},
    {"move X Y", "the finger moves, then one frame"},
    {"up X Y", "the finger lifts, then one frame"},
    {"cancel X Y", "the touch is cancelled, then one frame"},
    {"tap X Y", "down, one frame, up at the same point, one frame"},
    {"drag X1 Y1 X2 Y2 S",
     "down at the first point, a move every frame along the line for S seconds, up at the second"},
    {"back", "the device's back key"},
    {"movie-end", "the host reports the intro movie's end"},
    {"quit-confirm", "the quit dialog is answered yes"},
    {"quit-cancel", "the quit dialog is answered no"},
    {"background", "the app goes to the background"},
    {"foreground", "the app comes back"},
    {"surface-lost", "the drawing context was recreated (a second surface report)"},
    {"network on|off", "the host's \"isNetWork\" answer"},
    {"dump", "the running scene's node tree into the trace"},
    {"screenshot NAME", "the frame as NAME.png into --screenshots (NAME as given when it ends in .png)"},
    {"monkey N", "N random child-like events from --seed, then a summary (a trap is traced as stuck)"},
};

}  // namespace

// A longer text is followed by its full length: 75 characters show as the first 60, then "...' (75
// characters)".
std::string quoteForError(std::string_view text) {
    if (text.size() <= kMaxQuoted)
        return "'" + std::string(text) + "'";
    return "'" + std::string(text.substr(0, kMaxQuoted)) + "...' (" + std::to_string(text.size()) +
           " characters)";
}

// The result points at a string literal and stays valid. The network kinds carry their argument in
// the word, so "network on" is a complete script line.
const char* commandWord(CommandKind kind) {
    switch (kind) {
        case CommandKind::NetworkOn:
            return "network on";
        case CommandKind::NetworkOff:
            return "network off";
        case CommandKind::Screenshot:
            return "screenshot";
        default:
            break;
    }
    for (const Syntax& s : kSyntax)
        if (s.kind == kind)
            return s.word;
    // A new CommandKind that is put neither in kSyntax nor in the switch ends up here with an
    // empty word.
    return "";
}

std::string scriptCommandsHelp() {
    constexpr size_t kUsageColumn = 22;
    std::string text;
    for (const CommandHelp& c : kCommandHelp) {
        std::string usage = c.usage;
        // Pads the usage so that the effects line up: "back" gets 18 spaces. A usage of 22
        // characters or more still gets one space.
        text += "  " + usage +
                std::string(usage.size() < kUsageColumn ? kUsageColumn - usage.size() : 1, ' ') + c.effect +
                "\n";
    }
    return text;
}

ParsedLine parseScriptLine(std::string raw, int line) {
    ParsedLine result;
    // '#' cuts the line wherever it stands, even inside a word: "screenshot a#b" asks for the name
    // "a".
    if (auto hash = raw.find('#'); hash != std::string::npos)
        raw.erase(hash);
    // Splitting at whitespace ignores indentation and also the '\r' that Windows line ends leave
    // behind.
    std::istringstream words(raw);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (parts.empty())
        return result;
    std::string why;
    result.command = parseLine(parts, line, why);
    if (!result.command)
        result.error = ScriptError{line, why};
    return result;
}

ParsedScript parseScript(const std::string& text) {
    ParsedScript result;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        // Counted before parsing and for blank lines too, so the numbers start at 1 and match an
        // editor's.
        ParsedLine parsed = parseScriptLine(raw, ++line);
        if (parsed.error) {
            result.error = parsed.error;
            // The commands parsed so far are dropped, so a script with an error never yields a
            // runnable first half.
            result.commands.clear();
            return result;
        }
        if (parsed.command)
            result.commands.push_back(*parsed.command);
    }
    return result;
}

}  // namespace tuffles
