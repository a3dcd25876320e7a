/*
 * Plays the game with random but repeatable input, drawn from one seeded generator. Each turn of
 * run() picks a weighted move, sends it through the frame driver or the host, answers a movie or
 * quit dialog it brought up, notes the layers on show and checks whether the player is trapped in
 * a scene. What the game does is learned from its trace: a sink registered for the monkey's
 * lifetime feeds onTrace(), which sets the flags the other steps read. The order and number of
 * random draws decide the whole run, so an added or moved draw changes what a seed plays.
 */
#include "Monkey.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "HostContract.h"
#include "engine/Director.h"
#include "engine/Json.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Trace.h"
#include "engine/TraceEvents.h"

using engine::events::kHost;
using engine::events::kMonkey;
using engine::events::kNative;
using engine::events::kScene;
using engine::events::kStuck;

namespace tuffles {

namespace {

// Points are drawn and boxes are clipped in this coordinate space, 1280 by 768.
constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 768;
// A node covering most of the screen is a background: a tap on it is a tap anywhere.
constexpr float kBackgroundShare = 0.8f;
constexpr unsigned kMaxWanderMoves = 12;
constexpr float kMaxDragSeconds = 1.2f;
constexpr float kMaxPauseSeconds = 1.5f;
constexpr unsigned kAwayFrames = 30;
// How long the device takes to end a movie or show the quit dialog the child then refuses.
constexpr unsigned kAnswerFrames = 20;
// A scene of the engine's own class is named by its first layer, as the trace's scene events do.
constexpr const char* kPlainScene = "Scene";
// The native entry points that answer the host's movie and quit dialog.
constexpr std::string_view kMovieEndEntry = "nativePlayMovieEnd";
constexpr std::string_view kCloseEntry = "nativeCloseApp";
constexpr std::string_view kCancelCloseEntry = "nativeCancleCloseApp";

// Leaves out boxes that are tiny, too large or off the screen. The area limit is 0.8 * 1280 * 768
// = 786432: a box of 1280 by 640 (819200) counts as background, one of 1280 by 600 (768000) is
// kept. A box that only touches an edge from outside is off the screen.
bool visibleOnScreen(const engine::Rect& box) {
    if (box.size.width <= 1 || box.size.height <= 1)
        return false;
    if (box.size.width * box.size.height > kBackgroundShare * kDesignWidth * kDesignHeight)
        return false;
    return box.getMaxX() > 0 && box.getMaxY() > 0 && box.getMinX() < kDesignWidth &&
           box.getMinY() < kDesignHeight;
}

void collectTargets(const engine::Node* node, std::vector<engine::Rect>& out) {
    // An invisible or fully transparent node hides its whole subtree from the monkey.
    if (!node->isVisible() || node->getOpacity() == 0)
        return;
    const engine::Size size = node->getContentSize();
    engine::Rect box = node->nodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
    if (visibleOnScreen(box))
        out.push_back(box);
    // The children are visited even when the node's own box was refused, so the buttons on a
    // full-screen background are still found.
    for (const auto& child : node->getChildren()) collectTargets(child.get(), out);
}

}  // namespace

// The sink holds this object's address, so the destructor has to remove it before the monkey is
// gone.
Monkey::Monkey(engine::FrameDriver& driver, Host& host, uint32_t seed)
    : driver_(driver),
      host_(host),
      random_(seed),
      sink_(engine::Trace::instance().addSink([this](const std::string& line) { onTrace(line); })) {}

Monkey::~Monkey() {
    engine::Trace::instance().removeSink(sink_);
}

float Monkey::uniform(float from, float to) {
    return std::uniform_real_distribution<float>(from, to)(random_);
}

// Both ends can be drawn, which is why callers picking an index pass the size less one.
unsigned Monkey::between(unsigned from, unsigned to) {
    return std::uniform_int_distribution<unsigned>(from, to)(random_);
}

// Each draw is a statement of its own, y before x: the order in which a call's arguments are
// evaluated differs between compilers and processors, and a seed must play the same everywhere.
engine::Vec2 Monkey::anywhere() {
    const float y = uniform(0, kDesignHeight);
    const float x = uniform(0, kDesignWidth);
    return {x, y};
}

engine::Vec2 Monkey::onSomething() {
    std::vector<engine::Rect> targets;
    if (const engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        collectTargets(scene, targets);
    // Without this, size() - 1 below would wrap round on an empty list.
    if (targets.empty())
        return anywhere();
    const engine::Rect& box = targets[between(0, static_cast<unsigned>(targets.size() - 1))];
    // The box is cut to the screen so that the point lands on its visible part: one reaching from
    // x = -40 to 100 is drawn from 0 to 100. Since collectTargets() keeps only boxes that overlap
    // the screen, the range is not empty.
    const float left = std::max(0.f, box.getMinX()), right = std::min(kDesignWidth, box.getMaxX());
    const float bottom = std::max(0.f, box.getMinY()), top = std::min(kDesignHeight, box.getMaxY());
    const float y = uniform(bottom, top);
    const float x = uniform(left, right);
    return {x, y};
}

// Called with each trace line, also between runs and before the first one. It only records what
// happened; run() acts on it after the move, so no input is sent from inside a trace call.
void Monkey::onTrace(const std::string& line) {
    rapidjson::Document event;
    event.Parse(line.c_str(), line.size());
    if (event.HasParseError() || !event.IsObject())
        return;
    const std::string ev = engine::json::stringOr(event, engine::events::kName);
    if (ev == kScene.ev) {
        ++sceneChanges_;
        const std::string scene = engine::json::stringOr(event, kScene.scene);
        const std::string layer = engine::json::stringOr(event, kScene.layer);
        scenesEntered_.insert(scene == kPlainScene && !layer.empty() ? layer : scene);
    } else if (ev == kHost.ev) {
        const std::string call = engine::json::stringOr(event, kHost.call);
        if (call == hostcontract::kPlayVideo)
            movieAsked_ = true;
        if (call == hostcontract::kQuitDialog)
            quitAsked_ = true;
    } else if (ev == kNative.ev) {
        // Answered already, by the script or by the monkey.
        const std::string entry = engine::json::stringOr(event, kNative.entry);
        if (entry == kMovieEndEntry)
            movieAsked_ = false;
        if (entry == kCloseEntry || entry == kCancelCloseEntry)
            quitAsked_ = false;
    }
}

// Stops early once the director has ended, so a move in progress does not drive a game that is
// over.
void Monkey::frames(unsigned n) {
    auto* director = engine::Director::getInstance();
    for (unsigned i = 0; i < n && !director->hasEnded(); ++i) driver_.frame();
}

// Runs after every move, so that a request does not stay open into the next one. The quit dialog
// is always refused, which lets the run go on. Each flag is cleared before the waiting frames, and
// a request that comes up during them sets it again.
void Monkey::answerHost() {
    if (movieAsked_) {
        movieAsked_ = false;
        frames(kAnswerFrames);
        host_.movieEnd();
    }
    if (quitAsked_) {
        quitAsked_ = false;
        frames(kAnswerFrames);
        host_.quitCancel();
    }
}

// Every move that puts the finger down also takes it up or cancels it, so the next one starts with
// the finger off the screen.
void Monkey::send(Move move) {
    switch (move) {
        case Move::TapNode:
            driver_.tap(onSomething());
            break;
        case Move::TapAnywhere:
            driver_.tap(anywhere());
            break;
        case Move::Drag: {
            // Drawn last to first, one a statement (see anywhere()).
            const float seconds = uniform(0.05f, kMaxDragSeconds);
            const engine::Vec2 to = anywhere();
            const engine::Vec2 from = onSomething();
            driver_.drag(from, to, seconds);
            break;
        }
        case Move::Wander: {
            driver_.touchDown(onSomething());
            frames(1);
            // The number of steps is drawn once, at the start of the loop, and lies between 1 and
            // 12.
            for (unsigned i = between(1, kMaxWanderMoves); i > 0; --i) {
                driver_.touchMove(anywhere());
                frames(1);
            }
            driver_.touchUp(anywhere());
            frames(1);
            break;
        }
        case Move::Cancel:
            driver_.touchDown(onSomething());
            frames(1);
            driver_.touchMove(anywhere());
            frames(1);
            driver_.touchCancel(anywhere());
            frames(1);
            break;
        case Move::Back: {
            // The flag is compared across the press: if it changed, the press led to the quit
            // dialog and does not count towards a trap.
            const bool askedBefore = quitAsked_;
            driver_.backKey();
            frames(1);
            // The back key that brings up the quit dialog is the way out of the app, not a trap.
            if (quitAsked_ == askedBefore)
                ++backPresses_;
            break;
        }
        case Move::Away:
            host_.background();
            frames(between(1, kAwayFrames));
            host_.foreground();
            frames(1);
            break;
        case Move::SurfaceLost:
            host_.surfaceLost();
            frames(1);
            break;
        case Move::Network:
            // The monkey flips its own record of the network state and does not ask the host, so a
            // script's network command in between is not taken into account.
            network_ = !network_;
            host_.setNetwork(network_);
            frames(1);
            break;
        case Move::Pause:
            frames(engine::FrameDriver::framesFor(uniform(0.02f, kMaxPauseSeconds)));
            break;
    }
}

// Only direct children of the running scene are looked at, and only after a move; a layer that
// came and went within one move is missed.
void Monkey::noteLayersShown() {
    // Screens laid over a scene (a win screen over its game) count as entered too.
    if (const engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        for (const auto& child : scene->getChildren())
            if (dynamic_cast<const engine::Layer*>(child.get()))
                scenesEntered_.insert(child->className());
}

// Reports a scene as a trap when it has lasted kStuckSeconds and at least kStuckBackPresses back
// presses have not led out of it. Any scene change starts the watch afresh, and reported_ limits
// it to one report until the next change.
void Monkey::watchForTrap() {
    const double now = engine::Trace::instance().time();
    if (sceneChanges_ > 0) {
        sceneChanges_ = 0;
        sceneSince_ = now;
        backPresses_ = 0;
        reported_ = false;
        return;
    }
    if (reported_ || backPresses_ < kStuckBackPresses || now - sceneSince_ < kStuckSeconds)
        return;
    reported_ = true;
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    std::string name = "none";
    if (scene) {
        name = scene->className();
        if (name == kPlainScene && !scene->getChildren().empty())
            name = scene->getChildren()[0]->className();
    }
    engine::trace(kStuck.ev, {{kStuck.scene, name}, {kStuck.seconds, now - sceneSince_}});
}

void Monkey::run(uint64_t events) {
    static constexpr Weighted kMoves[] = {
        {Move::TapNode, 40}, {Move::TapAnywhere, 8}, {Move::Drag, 10}, {Move::Wander, 7},
        {Move::Cancel, 3},   {Move::Back, 6},        {Move::Away, 2},  {Move::SurfaceLost, 1},
        {Move::Network, 2},  {Move::Pause, 21},
    };
    // Summing the weights keeps the table free to change. They now add up to 100, so each one is
    // also a percentage.
    int total = 0;
    for (const auto& m : kMoves) total += m.weight;
    auto& trace = engine::Trace::instance();
    auto* director = engine::Director::getInstance();
    // Only the first run starts the watch; a later one goes on with the same scene time and back
    // presses. Scene changes from before the first run, such as those of the launch, are dropped.
    if (!running_) {
        running_ = true;
        sceneChanges_ = 0;
        sceneSince_ = trace.time();
    }
    uint64_t sent = 0;
    for (; sent < events && !director->hasEnded(); ++sent) {
        int pick = static_cast<int>(between(0, static_cast<unsigned>(total - 1)));
        Move move = kMoves[0].move;
        // Walks the table, taking each weight off the pick until it falls inside one. A pick of 50
        // loses 40 for TapNode and 8 for TapAnywhere, and the remaining 2 is below 10, so the move
        // is Drag.
        for (const auto& m : kMoves) {
            if (pick < m.weight) {
                move = m.move;
                break;
            }
            pick -= m.weight;
        }
        send(move);
        answerHost();
        noteLayersShown();
        watchForTrap();
    }
    // A finger still down when the run ends is lifted, as a child's hand leaves the screen.
    if (driver_.isTouching() && !director->hasEnded()) {
        driver_.touchUp(anywhere());
        frames(1);
    }
    // Builds a JSON array by hand; a length above 1 means a name already follows the bracket and a
    // comma is due. Nothing here empties the set between runs, so the list also holds scenes
    // entered earlier.
    std::string scenes = "[";
    for (const auto& name : scenesEntered_) {
        if (scenes.size() > 1)
            scenes += ',';
        engine::appendJsonString(scenes, name);
    }
    scenes += "]";
    // Reports the moves really sent, which are fewer than asked for when the game ended first.
    engine::trace(kMonkey.ev, {{kMonkey.events, static_cast<long long>(sent)},
                               {kMonkey.scenes, engine::TraceValue::raw(scenes)}});
}

}  // namespace tuffles
