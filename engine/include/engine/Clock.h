#pragma once
// The device's wall clock, in seconds since the Unix epoch. The runner's --clock sets it.
#include <cstdint>
#include <optional>

namespace engine {

class WallClock {
  public:
    static int64_t now();
    // A fixed time instead of the system's; nothing puts the system clock back.
    static void set(std::optional<int64_t> epochSeconds);
};

}  // namespace engine
