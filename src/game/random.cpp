// The clock-seeded random source.
#include "game/random.h"

#include <chrono>

namespace qv {

void ClockRandom::seedFromClock() {
  auto t = std::chrono::system_clock::now().time_since_epoch().count();
  gen_.seed(static_cast<std::uint64_t>(t));
}

}  // namespace qv
