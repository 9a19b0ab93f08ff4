// The BIOS tick count from the time of day, and how long a wait for a tick lasts.
#include "platform/real/clock.h"

#include <gtest/gtest.h>

namespace {

using platform::kMicrosPerDay;
using platform::MsUntilTick;
using platform::TicksAtMicros;

TEST(Clock, CountsBiosTicksSinceMidnight) {
  static_assert(TicksAtMicros(0) == 0);
  // The exact count from the time of day ends the day at 1573042 (the PC's timer hardware,
  // counting 0x1800B0 a day, is a little slow).
  static_assert(TicksAtMicros(kMicrosPerDay) == 1573042);
  EXPECT_EQ(TicksAtMicros(54'925), 0u);                      // a tick is 54925.4 microseconds
  EXPECT_EQ(TicksAtMicros(54'926), 1u);
  EXPECT_EQ(TicksAtMicros(3'600'000'000ULL), 65543u);
  EXPECT_EQ(TicksAtMicros(kMicrosPerDay - 1), 1573042u);
}

TEST(Clock, WaitsUntilTheTickIsReachedAndNoLongerThanMidnight) {
  struct WaitCase {
    std::uint64_t now_us;
    std::uint32_t tick;
    std::int64_t ms;
  };
  const WaitCase cases[] = {
      {3'600'000'000ULL, 65543, 0},             // reached
      {3'600'000'000ULL, 1, 0},                 // long past: due
      {0, 1, 55},                               // 54.93 ms, rounded up
      {0, 182, 9997},                           // 182 ticks, about ten seconds
      {kMicrosPerDay - 1'000'000, 1573043, 1000},  // beyond the day: at midnight
      {kMicrosPerDay - 1'000'000, 0xFFFFFFFF, 1000},
  };
  for (const WaitCase& c : cases) {
    const std::int64_t ms = MsUntilTick(c.now_us, c.tick);
    EXPECT_EQ(ms, c.ms) << c.now_us << " to " << c.tick;
    if (ms > 0 && c.tick <= TicksAtMicros(kMicrosPerDay - 1)) {
      EXPECT_GE(TicksAtMicros(c.now_us + static_cast<std::uint64_t>(ms) * 1000), c.tick);
    }
  }
}

}  // namespace

// The count read through the coarse clock is the exact one: it lies between exact counts
// read just before and just after, over many reads that cross tick boundaries.
TEST(Clock, TheCheapTickCountIsTheExactOne) {
  platform::LocalClock clock;
  const std::uint32_t first = TicksAtMicros(clock.MicrosOfDay());
  for (std::uint32_t before = first; before < first + 3;) {  // three boundaries, about 0.16 s
    before = TicksAtMicros(clock.MicrosOfDay());
    const std::uint32_t tick = clock.Ticks();
    const std::uint32_t after = TicksAtMicros(clock.MicrosOfDay());
    if (after < before) break;  // midnight passed
    ASSERT_LE(before, tick);
    ASSERT_LE(tick, after);
  }
}
