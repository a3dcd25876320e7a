/*
 * Drives a live tuffles process over two pipes and keeps a picture of its screen. Each command
 * goes out with a dump request behind it, and the reply is read up to the dumped tree, which
 * brings the tree, the clock and the event log up to date together. Waiting and watching repeat
 * such commands, measured in the runner's own time. The main-screen routes find a picture in the
 * tree, tap it and wait for a layer. Each new tree replaces the old, so node pointers last only
 * until the next command.
 */
#include "RunnerSession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "engine/TraceEvents.h"

namespace tuffles::testing {

namespace {

constexpr const char* kDumpCommand = "dump";

void collect(const SeenNode& node, const std::function<bool(const SeenNode&)>& match,
             std::vector<const SeenNode*>& out) {
    if (match(node))
        out.push_back(&node);
    for (const SeenNode& child : node.children) collect(child, match, out);
}

// A missing or non-numeric field gives the fallback.
float number(const rapidjson::Value& v, const char* key, float fallback) {
    return v.HasMember(key) && v[key].IsNumber() ? v[key].GetFloat() : fallback;
}

// parentShown carries visibility down the tree: a visible child of a hidden parent gets visible
// true but shown false. A child that is not an object is dropped, and its siblings stay.
std::optional<SeenNode> parseNode(const rapidjson::Value& v, bool parentShown) {
    if (!v.IsObject())
        return std::nullopt;
    SeenNode n;
    if (v.HasMember("class") && v["class"].IsString())
        n.cls = v["class"].GetString();
    n.tag = static_cast<int>(number(v, "tag", 0));
    n.z = static_cast<int>(number(v, "z", 0));
    n.x = number(v, "x", 0);
    n.y = number(v, "y", 0);
    n.sx = number(v, "sx", 1);
    n.sy = number(v, "sy", 1);
    n.rot = number(v, "rot", 0);
    // Only an explicit false hides a node; a missing or non-boolean value counts as visible.
    n.visible = !v.HasMember("visible") || !v["visible"].IsBool() || v["visible"].GetBool();
    n.opacity = static_cast<int>(number(v, "opacity", 255));
    n.shown = parentShown && n.visible;
    if (v.HasMember("frame") && v["frame"].IsString())
        n.frame = v["frame"].GetString();
    if (v.HasMember("anchor") && v["anchor"].IsArray() && v["anchor"].Size() == 2)
        n.anchor = engine::Vec2(v["anchor"][0].GetFloat(), v["anchor"][1].GetFloat());
    n.flipX = v.HasMember("flipX") && v["flipX"].IsBool() && v["flipX"].GetBool();
    n.flipY = v.HasMember("flipY") && v["flipY"].IsBool() && v["flipY"].GetBool();
    if (v.HasMember("color") && v["color"].IsArray() && v["color"].Size() == 3) {
        n.r = v["color"][0].GetInt();
        n.g = v["color"][1].GetInt();
        n.b = v["color"][2].GetInt();
    }
    if (v.HasMember("box") && v["box"].IsArray() && v["box"].Size() == 4) {
        const auto& b = v["box"];
        n.box = engine::Rect(b[0].GetFloat(), b[1].GetFloat(), b[2].GetFloat(), b[3].GetFloat());
    }
    if (v.HasMember("children") && v["children"].IsArray())
        for (const auto& child : v["children"].GetArray())
            if (auto parsed = parseNode(child, n.shown))
                n.children.push_back(std::move(*parsed));
    return n;
}

}  // namespace

std::vector<const SeenNode*> SeenNode::all(const std::function<bool(const SeenNode&)>& match) const {
    std::vector<const SeenNode*> out;
    collect(*this, match, out);
    return out;
}

const SeenNode* SeenNode::first(const std::function<bool(const SeenNode&)>& match) const {
    auto found = all(match);
    return found.empty() ? nullptr : found.front();
}

const SeenNode* SeenNode::byClass(const std::string& name) const {
    return first([&](const SeenNode& n) { return n.cls == name; });
}

const SeenNode* SeenNode::showing(const std::string& name) const {
    return first([&](const SeenNode& n) { return n.frame == name; });
}

std::vector<const SeenNode*> SeenNode::showingPrefix(const std::string& prefix) const {
    return all([&](const SeenNode& n) { return n.frame.rfind(prefix, 0) == 0; });
}

// Looks at direct children only, unlike the searches above, which cover the whole subtree and the
// node itself.
const SeenNode* SeenNode::childByTag(int wanted) const {
    for (const SeenNode& child : children)
        if (child.tag == wanted)
            return &child;
    return nullptr;
}

std::optional<SeenNode> parseTree(const rapidjson::Value& root) {
    return parseNode(root, true);
}

RunnerSession::RunnerSession(std::vector<std::string> extraArgs) {
    // A runner that died must fail the test, not kill it through a write to a closed pipe.
    signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args{TUFFLES_BIN, "--headless",  "--script",   "-",
                                  "--trace",   "-",           "--writable", dir_.path() + "/writable",
                                  "--assets",  testAssetDir()};
    if (std::find(extraArgs.begin(), extraArgs.end(), "--catalogue-url") == extraArgs.end())
        args.push_back("--offline");
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());

    int in[2], out[2];
    // Without pipes pid_ stays -1, so running() is false, send() writes nothing and finish()
    // answers -1.
    if (pipe(in) != 0 || pipe(out) != 0)
        return;
    std::string errPath = dir_.path() + "/stderr.txt";
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0)
            dup2(err, STDERR_FILENO);
        // The duplicates made above stay open. The originals must go, above all in[1]: a runner
        // holding a write end of its own input would never see it end.
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // If the parent kept out[1] open, read() would block after the runner ended instead of
    // answering 0.
    close(in[0]);
    close(out[1]);
    toRunner_ = in[1];
    fromRunner_ = out[0];
    // One frame and its dump fill tree_ before the caller first looks at it.
    if (pid_ > 0)
        send("frames 1");
}

RunnerSession::~RunnerSession() {
    finish();
}

// Uses up whole lines in pending_ before reading more, since one read may bring several lines or
// part of one. Bytes after the dump's line stay for the next call. Without a dump it reads until
// the output closes, which sets ended_.
void RunnerSession::readUntilDump() {
    char buffer[65536];
    for (;;) {
        size_t newline;
        while ((newline = pending_.find('\n')) != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            TraceEvent e = TraceLog::parse(std::move(line));
            if (e.ev() == engine::events::kTree.ev) {
                // A dump with a missing or malformed root leaves the previous tree in place but
                // still closes the step.
                if (e.has(engine::events::kTree.root))
                    if (auto parsed = parseTree(e.json[engine::events::kTree.root]))
                        tree_ = std::move(*parsed);
                if (e.has(engine::events::kTime))
                    now_ = e.t();
                return;
            }
            // The dump closing the step stamps the time it reached; the step's own events came before
            // it and only tell the time when the runner ended without one.
            if (e.has(engine::events::kTime))
                now_ = std::max(now_, e.t());
            trace_.add(std::move(e));
        }
        ssize_t n = read(fromRunner_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ended_ = true;
            return;
        }
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

size_t RunnerSession::send(const std::string& command) {
    // Taken before the command goes out, so eventsSince() starts at its first event. If the runner
    // has ended, that range is empty.
    size_t mark = trace_.size();
    if (toRunner_ < 0 || ended_)
        return mark;
    std::string text = command + "\n" + kDumpCommand + "\n";
    // After a short or failed write no matching dump can be counted on, so the session ends here
    // rather than block on a reply.
    if (write(toRunner_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        ended_ = true;
        return mark;
    }
    readUntilDump();
    return mark;
}

std::string RunnerSession::runningLayer() const {
    if (!tree_.children.empty())
        return tree_.children.front().cls;
    return tree_.cls;
}

void RunnerSession::tap(engine::Vec2 p) {
    send("tap " + std::to_string(p.x) + " " + std::to_string(p.y));
}

void RunnerSession::drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
    send("drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(to.x) + " " +
         std::to_string(to.y) + " " + std::to_string(seconds));
}

// Tests the current tree first, so a condition that already holds costs no time. The limit is in
// the runner's time: from 5 with limit 2, it steps until 7 is reached and tests once more before
// failing. A runner that ends also gives false.
bool RunnerSession::waitUntil(const std::function<bool(const SeenNode&)>& condition, double limit,
                              double step) {
    double until = now_ + limit;
    while (!condition(tree_)) {
        if (now_ >= until || !running())
            return false;
        wait(step);
    }
    return true;
}

// Needs at least one shot, in time order, because the last is the fallback. For t 2.0 a shot at
// 1.9996 is taken, while one at 1.999 is passed over.
const Shot& shotAt(const std::vector<Shot>& shots, double t) {
    // Half a millisecond early still counts as the time: frame times are sums of 1/60 s.
    constexpr double kSlack = 0.0005;
    for (const Shot& s : shots)
        if (s.t >= t - kSlack)
            return s;
    return shots.back();
}

std::vector<Shot> RunnerSession::watchUntil(double until) {
    // Within a millisecond counts as there: frame times are sums of 1/60 s.
    constexpr double kSlack = 0.001;
    std::vector<Shot> shots;
    // The result is empty when the time has already been reached or the runner has ended.
    while (now_ < until - kSlack && running()) {
        send("frames 1");
        shots.push_back({now_, tree_});
    }
    return shots;
}

// Closing the input tells the runner the script is over. Its output is read before waitpid(),
// because a runner blocked on a full pipe would never exit. With pid_ back at -1, the destructor's
// call after an explicit finish() does nothing.
int RunnerSession::finish() {
    if (pid_ <= 0)
        return -1;
    if (toRunner_ >= 0)
        close(toRunner_);
    toRunner_ = -1;
    readUntilDump();
    if (fromRunner_ >= 0)
        close(fromRunner_);
    fromRunner_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The main screen ---------------------------------------------------------------------------------

namespace {

constexpr const char* kTitlePicture = "main/title.png";
constexpr const char* kCavePicture = "main/dong.png";
constexpr const char* kCastlePicture = "main/feng.png";
constexpr const char* kAnimalPicturePrefix = "main/";
// The castle opens from a square above the swaying picture's centre.
constexpr float kCastleSquareOffsetX = -20 + 75;
constexpr float kCastleSquareOffsetY = 80 + 75;
constexpr const char* kReplayPicture = "iPad/PublicLayer/image/niou_0001.png";
// The win screen's buttons come 3.5 s after it; a little more covers the game's own lead-in.
constexpr double kButtonsLimitSeconds = 6;
constexpr int kMostTurns = 10;
constexpr double kTurnWaitSeconds = 0.6;

// The length check rules out names such as main/title.png. Index 5 is the character after the
// prefix, so main/3.png passes and main/9.png does not.
bool isAnimalPicture(const SeenNode& n) {
    if (n.frame.rfind(kAnimalPicturePrefix, 0) != 0 || n.frame.size() != std::string("main/1.png").size())
        return false;
    char digit = n.frame[5];
    return digit >= '1' && digit <= '8';
}

}  // namespace

// The order matters: before the main layer is there, a title not yet shown would pass as gone.
bool MainScreenRoute::arrive() {
    s_.send("movie-end");
    if (!s_.waitUntil([](const SeenNode& t) { return t.byClass("MainLayer") != nullptr; }, 2))
        return false;
    return s_.waitUntil([](const SeenNode& t) { return t.showing(kTitlePicture) == nullptr; }, 12, 0.5);
}

bool MainScreenRoute::waitForLayer(const std::string& layer, double limit) {
    return s_.waitUntil([&](const SeenNode&) { return s_.runningLayer() == layer; }, limit);
}

bool MainScreenRoute::openAnimal(const std::string& picture, const std::string& gameLayer) {
    // Looks at most eleven times, for turns 0 to 10, and gives up at once when the picture is not
    // in the tree.
    for (int turn = 0; turn <= kMostTurns; ++turn) {
        // Searched anew each turn, because the drag and the wait below replace the tree these
        // pointers aim into.
        auto animals = s_.tree().all(isAnimalPicture);
        const SeenNode* wanted = s_.tree().showing(picture);
        if (!wanted || animals.empty())
            return false;
        // The greatest x scale marks the front animal: of 0.6, 1.0 and 0.8 it is the second.
        // Comparing addresses below works because both pointers come from the same tree.
        const SeenNode* front =
            *std::max_element(animals.begin(), animals.end(),
                              [](const SeenNode* a, const SeenNode* b) { return a->sx < b->sx; });
        if (front == wanted) {
            s_.tap(front->centre());
            return waitForLayer(gameLayer);
        }
        s_.drag({700, 300}, {700, 500}, 0.2);
        // Gives the carousel time to turn before the scales are compared again.
        s_.wait(kTurnWaitSeconds);
    }
    return false;
}

bool MainScreenRoute::replay(const std::string& gameLayer) {
    if (!s_.waitUntil([](const SeenNode& t) { return t.showing(kReplayPicture) != nullptr; },
                      kButtonsLimitSeconds))
        return false;
    s_.tap(s_.tree().showing(kReplayPicture)->centre());
    return waitForLayer(gameLayer);
}

// The button must be in the tree already; unlike replay(), this does not wait for it to appear.
bool MainScreenRoute::leaveByBackButton(const std::string& backPicture) {
    const SeenNode* back = s_.tree().showing(backPicture);
    if (!back)
        return false;
    s_.tap(back->centre());
    return waitForLayer("MainLayer");
}

std::optional<double> MainScreenRoute::openAnimalGame(const std::string& picture,
                                                      const std::string& gameLayer,
                                                      const std::string& eventName) {
    if (!openAnimal(picture, gameLayer))
        return std::nullopt;
    // This searches the whole session's trace, not just the part since the tap, so a second event
    // of that name, as from opening the game twice, gives nothing.
    auto told = s_.events("host", "arg", eventName);
    if (told.size() != 1)
        return std::nullopt;
    return told.front()->t();
}

bool MainScreenRoute::openCave(const std::string& gameLayer) {
    const SeenNode* cave = s_.tree().showing(kCavePicture);
    if (!cave)
        return false;
    s_.tap(cave->centre());
    return waitForLayer(gameLayer);
}

bool MainScreenRoute::openCastle(const std::string& gameLayer) {
    const SeenNode* picture = s_.tree().showing(kCastlePicture);
    if (!picture)
        return false;
    // The offsets come to 55 and 155, so a picture centred at 400, 200 is tapped at 455, 355.
    s_.tap({picture->centre().x + kCastleSquareOffsetX, picture->centre().y + kCastleSquareOffsetY});
    return waitForLayer(gameLayer);
}

}  // namespace tuffles::testing
