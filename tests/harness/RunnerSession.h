#pragma once
// Plays the real tuffles executable step by step, as a QA script would: each command goes to the
// runner's standard input, followed by a `dump`, and the session reads the trace up to that dump.
// What the test aims at is taken from the dumped tree, the way a child aims at what the screen shows.
#include <sys/types.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Harness.h"
#include "TraceLog.h"
#include "engine/Geometry.h"

namespace tuffles::testing {

// One node of a dumped tree, as the screen shows it.
struct SeenNode {
    std::string cls;
    int tag = 0;
    int z = 0;
    float x = 0, y = 0, sx = 1, sy = 1, rot = 0;
    bool visible = true;
    int opacity = 255;
    // Visible, with every ancestor visible: what the screen can show.
    bool shown = true;
    engine::Vec2 anchor{0.5f, 0.5f};
    bool flipX = false, flipY = false;
    // The tint; white when none.
    int r = 255, g = 255, b = 255;
    std::string frame;
    engine::Rect box;
    std::vector<SeenNode> children;

    engine::Vec2 centre() const { return {box.getMidX(), box.getMidY()}; }
    // Nodes below this one (itself included), depth first in drawing order.
    std::vector<const SeenNode*> all(const std::function<bool(const SeenNode&)>& match) const;
    const SeenNode* first(const std::function<bool(const SeenNode&)>& match) const;
    const SeenNode* byClass(const std::string& cls) const;
    // The first node showing the frame or picture (exact name).
    const SeenNode* showing(const std::string& frame) const;
    // Nodes whose frame name starts with the prefix.
    std::vector<const SeenNode*> showingPrefix(const std::string& prefix) const;
    const SeenNode* childByTag(int tag) const;
};

// The `root` of a `tree` trace event; nothing for a malformed one.
std::optional<SeenNode> parseTree(const rapidjson::Value& root);

// The screen as one frame left it: its time and its tree.
struct Shot {
    double t;
    SeenNode tree;
};

// The shot taken at the time or the first after it (the last one when none is that late).
const Shot& shotAt(const std::vector<Shot>& shots, double t);

// The time of the first shot, from the time on, in which the condition holds; -1 when none does.
template <class Condition>
double firstTime(const std::vector<Shot>& shots, Condition condition, double from = 0) {
    for (const Shot& s : shots)
        if (s.t >= from && condition(s.tree))
            return s.t;
    return -1;
}

class RunnerSession {
  public:
    // Starts tuffles headless with the script on standard input and the trace on standard output.
    // The writable folder is a fresh temporary one; extra arguments follow (e.g. "--seed", "7").
    explicit RunnerSession(std::vector<std::string> extraArgs = {});
    ~RunnerSession();
    RunnerSession(const RunnerSession&) = delete;
    RunnerSession& operator=(const RunnerSession&) = delete;

    // Runs one script line and reads the trace it caused; the tree after it is `tree()`. Answers
    // the index of its first event in `events()`.
    size_t send(const std::string& command);
    std::vector<const TraceEvent*> eventsSince(size_t mark) const { return trace_.since(mark); }
    const SeenNode& tree() const { return tree_; }
    // Every trace event so far (dumps excepted).
    const TraceLog& trace() const { return trace_; }
    const std::deque<TraceEvent>& events() const { return trace_.all(); }
    std::vector<const TraceEvent*> events(const std::string& ev) const { return trace_.events(ev); }
    std::vector<const TraceEvent*> events(const std::string& ev, const char* key,
                                          const std::string& value) const {
        return trace_.events(ev, key, value);
    }
    size_t effectPlays(const std::string& file) const { return trace_.effectPlays(file); }
    std::string traceText() const { return trace_.text(); }
    double now() const { return now_; }
    // The class of the running scene's first child (the layer a game shows), or the scene's class.
    std::string runningLayer() const;

    // Convenience steps, each one script line.
    void tap(engine::Vec2 p);
    void drag(engine::Vec2 from, engine::Vec2 to, double seconds);
    void wait(double seconds) { send("wait " + std::to_string(seconds)); }
    // Waits in steps of `step` seconds until the condition on the tree holds; false after `limit`.
    bool waitUntil(const std::function<bool(const SeenNode&)>& condition, double limit, double step = 0.1);
    // Runs frame after frame until the runner's time reaches `until`, keeping what each one showed.
    std::vector<Shot> watchUntil(double until);

    // Closes the script; answers the runner's exit code.
    int finish();
    // False once the runner has ended (or never started): its output is closed.
    bool running() const { return pid_ > 0 && !ended_; }

  private:
    // Reads the trace up to the next dump into the trace log; the dump itself becomes `tree()`.
    void readUntilDump();

    TempDir dir_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int toRunner_ = -1;
    int fromRunner_ = -1;
    std::string pending_;
    SeenNode tree_;
    TraceLog trace_;
    double now_ = 0;
};

// The main screen as a child uses it: through the intro movie and the title, turning the carousel
// until the animal whose picture is named is in front, then tapping it.
class MainScreenRoute {
  public:
    explicit MainScreenRoute(RunnerSession& session) : s_(session) {}
    // From launch to the main screen with its title gone.
    bool arrive();
    // Turns the carousel until the picture is the front (largest) animal and taps it; then waits
    // until the running layer is the game's class.
    bool openAnimal(const std::string& picture, const std::string& gameLayer);
    // The same, for a game the loader names to the host as it builds it: answers the time of that
    // one analytics event (the game's time zero), or nothing when the game did not open so.
    std::optional<double> openAnimalGame(const std::string& picture, const std::string& gameLayer,
                                         const std::string& eventName);
    bool openCave(const std::string& gameLayer);
    bool openCastle(const std::string& gameLayer);
    // Waits until the running layer is the class.
    bool waitForLayer(const std::string& layer, double limit = 3);
    // On a win screen: waits for its replay button, taps it, and waits until the game runs again.
    bool replay(const std::string& gameLayer);
    // Taps the game's back button (the picture the screen shows) and waits for the main screen.
    bool leaveByBackButton(const std::string& backPicture = "iPad/PublicLayer/image/uiback.png");

  private:
    RunnerSession& s_;
};

}  // namespace tuffles::testing
