#pragma once
// The engine's one source of uniform 32-bit random numbers. Seeded once per run (the runner's
// --seed makes runs repeatable); the game only draws from it.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    static Random& instance();
    void seed(uint32_t seed) { engine_.seed(seed); }
    uint32_t next() { return static_cast<uint32_t>(engine_()); }

  private:
    Random();
    std::mt19937 engine_;
};

inline uint32_t random32() {
    return Random::instance().next();
}

}  // namespace engine
