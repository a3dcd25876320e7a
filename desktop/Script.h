#pragma once
// The headless runner's script: one command a line, '#' starts a comment.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuffles {

enum class CommandKind {
    Wait,
    Frames,
    Down,
    Move,
    Up,
    Cancel,
    Tap,
    Drag,
    Back,
    MovieEnd,
    QuitConfirm,
    QuitCancel,
    Background,
    Foreground,
    SurfaceLost,
    NetworkOn,
    NetworkOff,
    Dump,
    Screenshot,
    Monkey,
};

struct Command {
    CommandKind kind;
    int line = 0;
    std::vector<double> numbers;  // coordinates, seconds, a frame or event count
    std::string name;             // screenshot name
};

struct ScriptError {
    int line;
    std::string message;
};

// Parses the whole script; the first malformed line is an error naming it.
struct ParsedScript {
    std::vector<Command> commands;
    std::optional<ScriptError> error;
};
ParsedScript parseScript(const std::string& text);

// The command's word as a script writes it ("down", "movie-end", "network on").
const char* commandWord(CommandKind kind);

// Every command with its arguments and what it does, one a line, for --help.
std::string scriptCommandsHelp();

// One line: a command, an error naming the line, or neither for a blank or comment line.
struct ParsedLine {
    std::optional<Command> command;
    std::optional<ScriptError> error;
};
ParsedLine parseScriptLine(std::string raw, int line);

// Text from outside quoted for an error message, cut to its first 60 characters.
std::string quoteForError(std::string_view text);

}  // namespace tuffles
