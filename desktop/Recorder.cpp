/*
 * Writes each event as one flushed script line, while frames without input are only counted until
 * the next event or finish() turns them into a single `frames N` line.
 */
#include "Recorder.h"

#include <cmath>
#include <cstdio>

namespace tuffles {

namespace {

constexpr double kSteps = 100;  // a recorded point is a whole number of hundredths

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    // Zeros are stripped only as far as the point: 12.50 gives "12.5" and 100.00 gives "100". A
    // tiny negative prints as -0.00 and ends up as "0".
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

}  // namespace

engine::Vec2 Recorder::recordable(engine::Vec2 point) {
    auto snap = [](float v) { return static_cast<float>(std::round(v * kSteps) / kSteps); };
    return {snap(point.x), snap(point.y)};
}

void Recorder::comment(const std::string& text) {
    out_ << "# " << text << '\n' << std::flush;
}

void Recorder::frame() {
    ++frames_;
}

void Recorder::writeFrames() {
    if (frames_ == 0)
        return;
    out_ << "frames " << frames_ << '\n';
    frames_ = 0;
}

void Recorder::touch(CommandKind kind, engine::Vec2 point) {
    writeFrames();
    out_ << commandWord(kind) << ' ' << number(point.x) << ' ' << number(point.y) << '\n' << std::flush;
}

void Recorder::command(CommandKind kind) {
    writeFrames();
    out_ << commandWord(kind) << '\n' << std::flush;
}

void Recorder::finish() {
    writeFrames();
    out_ << std::flush;
}

}  // namespace tuffles
