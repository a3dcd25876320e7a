#pragma once
// The one sprite scene every peer draws: N sprites from one atlas of 16 frames (4 × 4), each moving
// (bouncing off the window's edges) and turning every frame, in a 1280 × 768 window. Only plain
// numbers live here, so that each program draws it with its own library's own types. Positions are
// in pixels from the top-left, angles in degrees clockwise, as SFML and SDL count them.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace peers {

inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 768;
inline constexpr int kFramesPerSide = 4;  // 16 frames
inline constexpr int kWarmupFrames = 60;

struct Options {
    int sprites = 1000;
    int size = 32;  // frame side in pixels
    int frames = 600;
};

// "COUNT SIZE [FRAMES]" from the command line.
inline Options parse(int argc, char** argv) {
    Options o;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SPRITES SIZE [FRAMES]\n", argv[0]);
        std::exit(2);
    }
    o.sprites = std::atoi(argv[1]);
    o.size = std::atoi(argv[2]);
    if (argc > 3)
        o.frames = std::atoi(argv[3]);
    if (o.sprites <= 0 || o.size <= 0 || o.frames <= 0) {
        std::fprintf(stderr, "%s: counts must be positive\n", argv[0]);
        std::exit(2);
    }
    return o;
}

// The atlas: RGBA8, rows from the top; each frame a disc of its own colour on transparency, so that
// blending does real work at the edges.
inline std::vector<uint8_t> atlasPixels(int frameSide) {
    const int side = frameSide * kFramesPerSide;
    std::vector<uint8_t> rgba(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int frame = (y / frameSide) * kFramesPerSide + x / frameSide;
            float fx = float(x % frameSide) + 0.5f - frameSide / 2.f,
                  fy = float(y % frameSide) + 0.5f - frameSide / 2.f;
            bool inside = fx * fx + fy * fy <= frameSide * frameSide / 4.f;
            uint8_t* p = &rgba[(size_t(y) * side + x) * 4];
            p[0] = uint8_t(60 + frame * 12);
            p[1] = uint8_t(255 - frame * 14);
            p[2] = uint8_t((frame * 53) & 0xff);
            p[3] = inside ? 255 : 0;
        }
    return rgba;
}

struct Sprite {
    float x, y;    // centre
    float dx, dy;  // pixels per frame
    float angle, turn;
    int frame;
};

// The same sprites for every program: a fixed pseudo-random sequence.
inline std::vector<Sprite> makeSprites(int count) {
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    for (auto& s : sprites) {
        s.x = float(next() % kWindowWidth);
        s.y = float(next() % kWindowHeight);
        s.dx = float(int(next() % 9) - 4) * 0.5f;
        s.dy = float(int(next() % 9) - 4) * 0.5f;
        s.angle = float(next() % 360);
        s.turn = float(int(next() % 7) - 3) + 0.5f;
        s.frame = int(next() % (kFramesPerSide * kFramesPerSide));
    }
    return sprites;
}

// One frame of motion.
inline void step(std::vector<Sprite>& sprites) {
    for (auto& s : sprites) {
        s.x += s.dx;
        s.y += s.dy;
        if (s.x < 0 || s.x > kWindowWidth)
            s.dx = -s.dx;
        if (s.y < 0 || s.y > kWindowHeight)
            s.dy = -s.dy;
        s.angle = std::fmod(s.angle + s.turn + 360.f, 360.f);
    }
}

// Runs warm-up frames, then times the measured ones (each ending once the GL has drawn it, through
// `finish`), and prints one line: the program's name, the options and the mean frame time.
template <class Frame, class Finish>
void run(const char* name, const Options& o, Frame frame, Finish finish) {
    std::vector<Sprite> sprites = makeSprites(o.sprites);
    for (int i = 0; i < kWarmupFrames; ++i) {
        step(sprites);
        frame(sprites);
        finish();
    }
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < o.frames; ++i) {
        step(sprites);
        frame(sprites);
        finish();
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                o.frames;
    std::printf("%s sprites=%d size=%d frame_ms=%.4f\n", name, o.sprites, o.size, ms);
}

}  // namespace peers
