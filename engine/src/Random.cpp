/*
 * Provides a shared random engine, seeded from the steady clock when built, and a wall clock in
 * whole seconds since the epoch.
 */
#include "engine/Random.h"

#include <chrono>

#include "engine/Clock.h"

namespace engine {

Random::Random()
    : engine_(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

Random& Random::instance() {
    static Random random;
    return random;
}

namespace {
std::optional<int64_t> gFixedClock;
}

int64_t WallClock::now() {
    if (gFixedClock)
        return *gFixedClock;
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A value freezes now() at that second; an empty optional returns it to system time.
void WallClock::set(std::optional<int64_t> epochSeconds) {
    gFixedClock = epochSeconds;
}

}  // namespace engine
