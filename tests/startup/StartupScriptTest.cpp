// The start-up story played by the real executable from the scripts in tests/scripts, read back from
// its trace.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"

using tuffles::testing::TempDir;

namespace {

// One line of the trace, cut down to its time, its kind and a single detail, so that runs can be
// compared as plain text.
struct Event {
    double t;
    std::string ev;
    std::string detail;  // call, entry, scene, text or whether a tree is empty, as the kind has
};

// An exitCode of -1 stands for a process that did not exit normally. It cannot be mistaken for an
// exit status, which lies between 0 and 255.
struct PlayedRun {
    int exitCode;
    std::vector<Event> events;
};

// Runs the program through the shell and reads its trace while the temporary directory still
// exists. The same directory serves as the writable path, so runs share no saved state there.
PlayedRun play(const std::string& script, const std::string& extra = {}) {
    TempDir dir;
    std::string trace = dir.path() + "/trace.jsonl";
    // The extra text is joined in unquoted, so it can hold several options separated by spaces.
    std::string cmd = std::string(TUFFLES_BIN) + " --headless --script " + TUFFLES_SCRIPT_DIR + "/" + script +
                      " --trace " + trace + " --writable " + dir.path() + " " + extra + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    // system() returns a wait status, not an exit code, and WEXITSTATUS means something only after
    // WIFEXITED has said yes.
    PlayedRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}};
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        // A bad line fails the test but does not stop the reading, so the rest of the story can
        // still be compared.
        if (d.HasParseError() || !d.IsObject()) {
            ADD_FAILURE() << "not a JSON object: " << line;
            continue;
        }
        // Precondition: each trace object has a number under t and a string under ev, as both are
        // read directly.
        Event e{d["t"].GetDouble(), d["ev"].GetString(), {}};
        // The keys are tried in this order and a later one overwrites an earlier one, so text
        // would win over call.
        for (const char* key : {"call", "entry", "scene", "text"})
            if (d.HasMember(key) && d[key].IsString())
                e.detail = d[key].GetString();
        // A tree event is told by its root: null gives "empty", anything else gives "scene".
        if (e.ev == "tree")
            e.detail = d["root"].IsNull() ? "empty" : "scene";
        run.events.push_back(e);
    }
    return run;
}

// The events that tell the start-up story, in order, as "ev detail @t".
std::vector<std::string> story(const PlayedRun& run) {
    std::vector<std::string> out;
    for (const Event& e : run.events) {
        // rfind with position 0 matches only at the start. "ANDROIDPlayMovie: no movie is pending"
        // stays in the story, but "########ANDROIDPlayMovie  removeMoviePlayer" is dropped.
        if (e.ev == "log" && e.detail.rfind("ANDROIDPlayMovie", 0) != 0)
            continue;
        if (e.ev == "music" || e.ev == "effect" || e.ev == "armature")
            continue;
        // The main screen's more-apps board asks for the network as it is built; not part of the story.
        if (e.ev == "host" && e.detail == "isNetWork")
            continue;
        // The stream's default format drops trailing zeros, so a time of 1.0 is written "@1" and
        // 1.5 is written "@1.5".
        std::ostringstream s;
        s << e.ev;
        // An event without a detail gets no second space, as in "exit @4".
        if (!e.detail.empty())
            s << ' ' << e.detail;
        s << " @" << e.t;
        out.push_back(s.str());
    }
    return out;
}

// The end is reported at 1 and again at 1.5. The second report leaves a log line but no second
// scene line, since nothing is pending any more.
TEST(StartupScript, TheMovieEndStartsTheFirstSceneOnce) {
    PlayedRun run = play("startup_movie.txt");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(story(run), (std::vector<std::string>{
                              "host sendMSG_PlayVedio @0",
                              "tree empty @1",
                              "native nativePlayMovieEnd @1",
                              "scene Scene @1",
                              "tree scene @1.5",
                              "native nativePlayMovieEnd @1.5",
                              "log ANDROIDPlayMovie: no movie is pending, the report is ignored @1.5",
                          }));
}

// The dialog is asked for twice: the answer at 3.5 cancels and the run goes on, the one at 4
// closes the app and the exit follows at the same time.
TEST(StartupScript, LifeCycleWhileTheMovieIsPendingAndTheQuitDialog) {
    PlayedRun run = play("startup_lifecycle.txt");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(story(run), (std::vector<std::string>{
                              "host sendMSG_PlayVedio @0",
                              "native nativePlayMovieEnd @3",
                              "scene Scene @3",
                              "host sendMSG_ColoseAPPDialog @3.5",
                              "native nativeCancleCloseApp @3.5",
                              "host sendMSG_ColoseAPPDialog @4",
                              "native nativeCloseApp @4",
                              "exit @4",
                          }));
}

}  // namespace
