// Local time for the BIOS tick count and the DOS date and time.
#include "platform/real/clock.h"

#include <time.h>

#include <algorithm>

namespace platform {

namespace {

constexpr long kMicrosPerSecond = 1'000'000;
// A coarse clock slower than this settles too few counts to be worth a look.
constexpr long kCoarseLimitUs = 10'000;

std::uint64_t SecondsOfDay(const tm& fields) {
  // A leap second counts as 59 again, which keeps the result at or below 86399 and the time of day
  // below kMicrosPerDay.
  return static_cast<std::uint64_t>(fields.tm_hour * 3600 + fields.tm_min * 60 + std::min(fields.tm_sec, 59));
}

}  // namespace

LocalClock::LocalClock() {
  timespec resolution{};
  if (::clock_getres(CLOCK_REALTIME_COARSE, &resolution) == 0 && resolution.tv_sec == 0 &&
      resolution.tv_nsec / 1000 < kCoarseLimitUs) {
    // The 1 makes up for the nanoseconds the division drops: a resolution of 4,000,000 ns gives 2
    // * 4001 = 8002.
    coarse_margin_us_ = 2 * (resolution.tv_nsec / 1000 + 1);
  }
}

std::uint32_t LocalClock::Ticks() {
  timespec coarse{};
  // `fields_` holds for `second_` alone, so a coarse reading in another second takes the exact
  // path, where Read() converts the new one.
  if (coarse_margin_us_ >= 0 && ::clock_gettime(CLOCK_REALTIME_COARSE, &coarse) == 0 && coarse.tv_sec == second_) {
    if (coarse.tv_sec == counted_at_.tv_sec && coarse.tv_nsec == counted_at_.tv_nsec) return counted_;
    const long micros = coarse.tv_nsec / 1000;
    // The margin must not run into the next second, which `fields_` does not describe. With a
    // margin of 8002, readings from 991998 on take the exact path.
    if (micros + coarse_margin_us_ < kMicrosPerSecond) {
      const std::uint64_t earliest = SecondsOfDay(fields_) * kMicrosPerSecond + static_cast<std::uint64_t>(micros);
      const std::uint32_t tick = TicksAtMicros(earliest);
      // With that margin, 20000 after midnight gives 0 at both ends and is settled; 50000 gives 0
      // and 1, so the exact clock decides.
      if (tick == TicksAtMicros(earliest + static_cast<std::uint64_t>(coarse_margin_us_))) {
        counted_at_ = coarse;
        counted_ = tick;
        return tick;
      }
    }
  }
  return TicksAtMicros(MicrosOfDay());
}

LocalClock::Reading LocalClock::Read() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != second_) {
    ::localtime_r(&now.tv_sec, &fields_);
    second_ = now.tv_sec;
  }
  return Reading{fields_, now.tv_nsec / 1000};
}

std::int64_t MsUntilTick(std::uint64_t micros_of_day, std::uint32_t tick) {
  if (tick <= TicksAtMicros(micros_of_day)) return 0;
  // The first microsecond at which the count reaches the tick, capped at midnight.
  std::uint64_t target = kMicrosPerDay;
  if (tick < TicksAtMicros(kMicrosPerDay)) {
    // Rounded up, since tick 1 begins at 54926 and 54925 still counts as 0.
    target = (static_cast<std::uint64_t>(tick) * 65536ULL * 1'000'000ULL + 1193181ULL) / 1193182ULL;
  }
  // Within the day `target` lies after `micros_of_day` here, so the unsigned difference does not
  // wrap. From midnight to tick 1 it is 54926, which becomes 55 ms.
  return static_cast<std::int64_t>((target - micros_of_day + 999) / 1000);
}

std::uint64_t LocalClock::MicrosOfDay() {
  const Reading t = Read();
  return SecondsOfDay(t.fields) * kMicrosPerSecond + static_cast<std::uint64_t>(t.micros);
}

DateTime LocalClock::Now() {
  const Reading t = Read();
  DateTime d;
  d.year = t.fields.tm_year + 1900;
  d.month = t.fields.tm_mon + 1;
  d.day = t.fields.tm_mday;
  d.weekday = t.fields.tm_wday;
  d.hour = t.fields.tm_hour;
  d.minute = t.fields.tm_min;
  d.second = std::min(t.fields.tm_sec, 59);  // a leap second stays within the minute
  d.hundredths = static_cast<int>(t.micros / 10000);
  return d;
}

std::int64_t MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Setting the system's date does not move this clock, so differences between readings stay
  // usable as intervals.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::int64_t CoarseMonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace platform
