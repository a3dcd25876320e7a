#pragma once
// The catalogue of the trace's events: each one's "ev" name and the names of the fields it may
// carry (and of its operations, for the events that have them). Every emitter writes through these
// names and the readers look events up by them, so an event is added, or a field renamed, here once.
// The runner's documentation says what each means; every line also has "t" and "ev".
namespace engine::events {

// The two fields of every line: the virtual time and the event's name.
inline constexpr const char* kTime = "t";
inline constexpr const char* kName = "ev";

// A host method called by name.
inline constexpr struct {
    const char* ev = "host";
    const char* call = "call";
    const char* arg = "arg";
    const char* result = "result";
} kHost;

// One of the native entry points the host calls.
inline constexpr struct {
    const char* ev = "native";
    const char* entry = "entry";
} kNative;

// The running scene changed (for a cross-fade, as the fade starts).
inline constexpr struct {
    const char* ev = "scene";
    const char* scene = "scene";
    const char* layer = "layer";
    const char* fade = "fade";
} kScene;

inline constexpr struct {
    const char* ev = "effect";
    const char* op = "op";
    const char* file = "file";
    const char* id = "id";
    const char* loop = "loop";
    const char* play = "play";
    const char* stop = "stop";
    const char* stopAll = "stopAll";
    const char* preload = "preload";
    const char* unload = "unload";
} kEffect;

inline constexpr struct {
    const char* ev = "music";
    const char* op = "op";
    const char* file = "file";
    const char* loop = "loop";
    const char* volume = "volume";
    const char* play = "play";
    const char* stop = "stop";
    const char* pause = "pause";
    const char* resume = "resume";
    const char* preload = "preload";
} kMusic;

inline constexpr struct {
    const char* ev = "http";
    const char* op = "op";
    const char* url = "url";
    const char* tag = "tag";
    const char* status = "status";
    const char* bytes = "bytes";
    const char* error = "error";
    const char* request = "request";
    const char* done = "done";
} kHttp;

inline constexpr struct {
    const char* ev = "log";
    const char* text = "text";
} kLog;

// An asset that is not there or cannot be read.
inline constexpr struct {
    const char* ev = "missing";
    const char* file = "file";
    const char* why = "why";
} kMissing;

// A skeletal animation started, stopped or came to its end.
inline constexpr struct {
    const char* ev = "armature";
    const char* op = "op";
    const char* armature = "armature";
    const char* animation = "animation";
    const char* index = "index";
    const char* frames = "frames";
    const char* loop = "loop";
    const char* easing = "easing";
    const char* play = "play";
    const char* stop = "stop";
    const char* complete = "complete";
} kArmature;

// The running scene's node tree, at a `dump`.
inline constexpr struct {
    const char* ev = "tree";
    const char* root = "root";
} kTree;

// The director ended.
inline constexpr struct {
    const char* ev = "exit";
    const char* code = "code";
} kExit;

// The summary of a `monkey N`.
inline constexpr struct {
    const char* ev = "monkey";
    const char* events = "events";
    const char* scenes = "scenes";
} kMonkey;

// The running scene did not change for that long although the back key was pressed.
inline constexpr struct {
    const char* ev = "stuck";
    const char* scene = "scene";
    const char* seconds = "seconds";
} kStuck;

}  // namespace engine::events
