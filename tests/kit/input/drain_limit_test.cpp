// A caller who stopped reading: every place that waits for the door's output to reach the
// caller (the warnings, the lock-out screen, a display's start and end, the session end)
// waits no longer than the one drain limit, then the door goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "kit/files/display_file.h"
#include "kit/input/fossil.h"
#include "kit/input/hot_keys.h"
#include "kit/input/keys.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/session/open_session.h"
#include "kit/supervise/sysop_keys.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

constexpr unsigned kMinute = 60 * 1000;
constexpr unsigned kSlackMs = 500;

platform::SimPlatform& Sim() { return static_cast<platform::SimPlatform&>(Host()); }

void WaitForKey() {
  OpenSession();
  GetKey();
}

// What a step of the door took on the simulated clock, and how much output it left queued.
std::uint64_t step_ms;
std::size_t queued_after;

template <typename Step>
void Timed(Step step) {
  const std::uint64_t before = Sim().ElapsedMs();
  step();
  step_ms = Sim().ElapsedMs() - before;
  queued_after = Sim().Line().Queued();
}

const std::string kQueued(400, 'z');  // 400 s of output for a line that moves a byte a second

struct DrainCase {
  const char* name;
  void (*prepare)(DoorSession& s);
  DoorMain door;
  std::uint64_t most_ms;  // of the whole session on the simulated clock, or of the step timed
  bool timed_step;
  friend void PrintTo(const DrainCase& c, std::ostream* os) { *os << c.name; }
};

class DrainLimit : public ::testing::TestWithParam<DrainCase> {};

TEST_P(DrainLimit, ACallerWhoStoppedReadingHoldsTheDoorOnlyThatLong) {
  const DrainCase& c = GetParam();
  DoorSession s;
  s.RemoteCaller(2400).SetDrainRate(1);
  c.prepare(s);
  s.Install();
  step_ms = UINT64_MAX;
  EXPECT_EQ(s.Run(c.door), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  EXPECT_LE(c.timed_step ? step_ms : s.Sim().ElapsedMs(), c.most_ms);
}

void Nothing(DoorSession&) {}

INSTANTIATE_TEST_SUITE_P(
    Places, DrainLimit,
    ::testing::Values(
        // The time-up text, then the session end: two drains.
        DrainCase{"TimeUpText",
                  [](DoorSession& s) { Set(s.exit_info, exit_info::TimeLimit, 1); },
                  WaitForKey, kMinute + 2 * kDrainLimitMs + kSlackMs, false},
        // The inactivity text, then the line is dropped: one drain.
        DrainCase{"InactivityText", Nothing, WaitForKey, 4 * kMinute + kDrainLimitMs + kSlackMs, false},
        DrainCase{"LockOutScreen",
                  [](DoorSession& s) {
                    s.Sim().Keys(std::string(1, '\0') + static_cast<char>(scan::kAltL), 1000);
                  },
                  WaitForKey, 1000 + kDrainLimitMs + kSlackMs, false},
        DrainCase{"HotKeysSet",
                  Nothing,
                  [] {
                    OpenSession();
                    DoorWrite(kQueued);
                    Timed([] { SetHotKeys("s"); });
                    EXPECT_GT(queued_after, 0u);
                  },
                  kDrainLimitMs, true},
        // A display waits for what was sent before it and for its own tail, and keys that
        // are not its hot keys do not make the wait start again.
        DrainCase{"DisplayEndWithKeysTyped",
                  [](DoorSession& s) {
                    DoorSession::WriteFile(s.NodeDir() / "PAGE.ASC", kQueued);
                    for (int i = 0; i < 20; ++i) s.Sim().CallerTypes("x", 250);
                  },
                  [] {
                    OpenSession();
                    Timed([] { DisplayFile("PAGE", "s", false); });
                    EXPECT_GT(queued_after, 0u);
                  },
                  2 * kDrainLimitMs, true},
        DrainCase{"DisplayEnd",
                  [](DoorSession& s) { DoorSession::WriteFile(s.NodeDir() / "PAGE.ASC", kQueued); },
                  [] {
                    OpenSession();
                    Timed([] { DisplayFile("PAGE", "", false); });
                    EXPECT_GT(queued_after, 0u);
                  },
                  2 * kDrainLimitMs, true},
        DrainCase{"SessionEnd",
                  Nothing,
                  [] {
                    OpenSession();
                    DoorWrite(kQueued);
                  },
                  kDrainLimitMs + kSlackMs, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kovi
