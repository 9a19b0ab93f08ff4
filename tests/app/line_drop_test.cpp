// The caller dropping at random moments of a whole session, on real socket lines: while
// the door starts, draws a screen, pages the rules, waits for a key or answers. Several
// doors run at once, each caller typing Enter and the cursor keys at its own pace and
// hanging up at its own moment; every door ends with 0 soon after its caller went, with
// "Carrier lost." in its log. The worst and the median time from the drop to the exit
// are printed, with the seed that chose the moments; KOVI_SEED=N runs with seed N.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/real_door.h"
#include "tests/harness/test_seed.h"

namespace {

namespace fs = std::filesystem;
using kovi::testing::LineForm;
using kovi::testing::RealClock;
using kovi::testing::RealDoor;
using kovi::testing::RealDoorBbs;
using namespace std::chrono_literals;

constexpr int kRounds = 4;
constexpr int kDoorsAtOnce = 8;
constexpr int kKeysOfASession = 8;  // the last question comes after four
// A door whose wait missed the drop would still find it at its next minute's check, a
// minute after the start: the bound lies far below that, and far above the milliseconds
// the door takes (bench_line_end prints the figures), however loaded the machine.
constexpr double kBoundSeconds = 20.0;

struct DropRun {
  std::unique_ptr<RealDoorBbs> bbs;
  std::unique_ptr<RealDoor> door;
  LineForm form = LineForm::Stdio;
  RealClock::time_point started;
  RealClock::time_point dropped;
  int drop_ms = 0;
  int key_every_ms = 0;
  int keys_sent = 0;
  bool has_dropped = false;
  bool slow = false;  // reads little at a time: the door's output waits on the line
};

// The keys a caller types: Enter through the pages of the rules and accepting them (a
// key that comes while a screen is drawn is lost, so the caller may get less far), then
// the cursor keys on the last question for ever, so that the session never ends by
// itself before the caller drops.
const std::string& CallerKey(int n) {
  static const std::vector<std::string> keys = {"\r", "\r", "\r", "\r", "\x1b[B", "\x1b[A"};
  return n < 4 ? keys[static_cast<std::size_t>(n)] : keys[4 + static_cast<std::size_t>(n) % 2];
}

// Drives one round of doors until each has ended (or the time is up).
void RunRound(std::vector<DropRun>& runs) {
  const auto give_up = RealClock::now() + 60s;  // against a hang only
  for (bool all_ended = false; !all_ended && RealClock::now() < give_up;) {
    all_ended = true;
    for (DropRun& run : runs) {
      if (run.door->Reap()) continue;
      all_ended = false;
      const auto now = RealClock::now();
      run.door->Read(0);
      if (!run.has_dropped && now >= run.started + std::chrono::milliseconds(run.drop_ms)) {
        run.door->Drop();
        run.dropped = RealClock::now();
        run.has_dropped = true;
      } else if (!run.has_dropped &&
                 now >= run.started + std::chrono::milliseconds(run.key_every_ms * (run.keys_sent + 1))) {
        run.door->Send(CallerKey(run.keys_sent++));
      }
    }
    std::this_thread::sleep_for(1ms);
  }
}

TEST(LineDrop, CarrierDroppedAtRandomMomentsEndsEachDoorAtOnce) {
  const std::optional<unsigned> seed = kovi::testing::TestSeed();
  ASSERT_TRUE(seed.has_value()) << "KOVI_SEED is not a number: " << std::getenv("KOVI_SEED");
  std::mt19937 random(*seed);
  std::printf("seed %u (KOVI_SEED=%u chooses the same moments again)\n", *seed, *seed);
  std::vector<double> seconds;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<DropRun> runs(kDoorsAtOnce);
    for (int i = 0; i < kDoorsAtOnce; ++i) {
      DropRun& run = runs[static_cast<std::size_t>(i)];
      run.form = static_cast<LineForm>(i % 6);  // every kind of line
      run.key_every_ms = std::uniform_int_distribution<int>(60, 400)(random);
      run.drop_ms = std::uniform_int_distribution<int>(0, run.key_every_ms * kKeysOfASession)(random);
      run.bbs = std::make_unique<RealDoorBbs>("norvel-drop-");
      run.bbs->Install(fs::path(KOVI_BINARY_DIR) / "norvel");
      run.door = std::make_unique<RealDoor>();
      run.slow = (i + round) % 2 == 1;  // each kind of line slow in some round
      if (run.slow) run.door->SlowCaller(16, 20);  // 800 bytes a second
    }
    for (DropRun& run : runs) {
      run.door->Start(*run.bbs, run.form, false);
      run.started = RealClock::now();
    }
    RunRound(runs);
    for (const DropRun& run : runs) {
      const std::string where = std::string(kovi::testing::LineFormName(run.form)) + ", dropped after " +
                                std::to_string(run.drop_ms) + " ms, key every " +
                                std::to_string(run.key_every_ms) + " ms" + (run.slow ? ", slow caller" : "");
      ASSERT_TRUE(run.door->ExitCode().has_value()) << "the door did not end: " << where;
      EXPECT_EQ(*run.door->ExitCode(), 0) << where;
      ASSERT_TRUE(run.has_dropped && run.door->ExitedAt() >= run.dropped) << "ended by itself: " << where;
      const double s = kovi::testing::SecondsBetween(run.dropped, run.door->ExitedAt());
      seconds.push_back(s);
      EXPECT_LT(s, kBoundSeconds) << where;
      EXPECT_NE(run.bbs->Log().find("Carrier lost.\r\n"), std::string::npos) << where << "\nlog: " << run.bbs->Log()
                                                                 << "\nstandard error: " << run.bbs->Stderr();
    }
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%zu drops: from the drop to the exit median %.3f s, worst %.3f s\n", seconds.size(),
              seconds[seconds.size() / 2], seconds.back());
}

}  // namespace
