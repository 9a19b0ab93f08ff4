// A door that waits for a key rests until something is due instead of polling, and the
// session's supervision still runs at every due moment.
#include <gtest/gtest.h>

#include "kit/input/keys.h"
#include "kit/session/halt.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

void WaitForOneKey() {
  OpenSession();
  GetKey();
}

TEST(Waiting, WakesOnlyWhenSupervisionHasWorkDue) {
  DoorSession s;
  s.Install();
  s.Sim().Keys("\r", 3 * 60 * 1000 + 30 * 1000);  // the caller answers after 3.5 minutes
  EXPECT_EQ(s.Run(WaitForOneKey), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  // Three minutes charged, each at its own wake-up, plus the inactivity steps: a handful
  // of waits, not one per poll interval.
  ExitInfoImage after = s.ReadExitInfoFile();
  EXPECT_EQ(Get(after, exit_info::TimeLimit), 27);
  EXPECT_EQ(Get(after, exit_info::UserElapsed), 3);
  EXPECT_LE(s.Sim().WaitCount(), 10);
}

TEST(Waiting, KitDelayRoundsToWholeTicks) {
  DoorSession s;
  s.Install();
  s.Run([] {
    OpenSession();
    std::uint64_t before = static_cast<platform::SimPlatform&>(Host()).ElapsedMs();
    KitDelay(20);
    EXPECT_EQ(static_cast<platform::SimPlatform&>(Host()).ElapsedMs(), before);
    KitDelay(100);  // two tick boundaries of 55 ms
    std::uint64_t waited = static_cast<platform::SimPlatform&>(Host()).ElapsedMs() - before;
    EXPECT_GT(waited, 55u);
    EXPECT_LE(waited, 2 * 55u + 1);
  });
}

}  // namespace
}  // namespace kovi
