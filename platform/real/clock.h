// The PC's clocks from Linux time: the BIOS tick count since local midnight (65536 /
// 1193182 seconds a tick, so 1573040 ticks a day) and the local date and time.
#pragma once

#include <time.h>

#include <cstdint>

#include "platform/platform.h"

namespace platform {

inline constexpr std::uint64_t kMicrosPerDay = 86'400'000'000ULL;

// The tick count at a time of day, exactly: microseconds * 1193182 / (65536 * 10^6).
constexpr std::uint32_t TicksAtMicros(std::uint64_t micros_of_day) {
  return static_cast<std::uint32_t>(micros_of_day * 1193182ULL / (65536ULL * 1'000'000ULL));
}

// Milliseconds from a time of day until the tick count reaches `tick` (rounded up, so the
// count has reached it on waking). 0 when it already has; a tick beyond the end of the day
// is reached at midnight at the latest, when the count starts again.
std::int64_t MsUntilTick(std::uint64_t micros_of_day, std::uint32_t tick);

// Local time of day in microseconds, and the local date and time. The conversion to local
// time (the time zone's rules) is made once a second and kept for the reads within it:
// the tick count is read at every look for input, several times a character of output.
class LocalClock {
 public:
  LocalClock();
  std::uint64_t MicrosOfDay();
  DateTime Now();
  // The BIOS tick count now. Most of the time the coarse clock (cheap to read, behind the
  // exact one by less than its resolution) settles it: when the count is the same at the
  // coarse reading and at twice its resolution later, the exact time is between them.
  std::uint32_t Ticks();

 private:
  struct Reading {
    tm fields{};
    long micros = 0;
  };
  Reading Read();

  time_t second_ = -1;  // the second `fields_` holds
  tm fields_{};
  long coarse_margin_us_ = -1;  // twice the coarse clock's resolution; -1: not used
  // The coarse reading the last count came from, and that count: the coarse clock moves
  // every few milliseconds, and the kit asks far more often.
  timespec counted_at_{-1, 0};
  std::uint32_t counted_ = 0;
};

// A clock for measuring intervals.
std::int64_t MonotonicMs();
// The same clock read cheaply, behind it by up to a few milliseconds: for intervals that
// only pace a look.
std::int64_t CoarseMonotonicMs();

}  // namespace platform
