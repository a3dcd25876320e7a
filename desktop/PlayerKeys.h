#pragma once
// The window player's keys, as the help, the README and the window title list them.
#include <string>

namespace tuffles {

struct PlayerKey {
    const char* keys;
    const char* effect;
    const char* titleKeys;  // the same, short enough for the window title
    const char* titleEffect;
};

inline constexpr PlayerKey kPlayerKeys[] = {
    {"Escape, Backspace", "the device's back key", "Esc/Backspace", "back"},
    {"F1", "frames every node with its tag and class name (again: off)", "F1", "node frames"},
    {"F12", "writes a screenshot into the writable folder", "F12", "screenshot"},
};

// "tuffles - Esc/Backspace: back   F1: node frames   F12: screenshot"
inline std::string playerWindowTitle() {
    std::string title = "tuffles -";
    for (const PlayerKey& key : kPlayerKeys) title = title + "   " + key.titleKeys + ": " + key.titleEffect;
    return title;
}

}  // namespace tuffles
