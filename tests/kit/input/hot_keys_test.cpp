// Hot keys: which keys stop a display, which are lost, which stay for the next read, and
// the driver left alone in a local session.
#include "kit/input/hot_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/input/keys.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

platform::SimPlatform& Sim() { return static_cast<platform::SimPlatform&>(Host()); }
void CallerTypesNow(std::string_view bytes) { Sim().Line().Feed(bytes); }

// Runs a body in a session of an ANSI caller on the simulated line.
void RunRemote(DoorMain body) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  EXPECT_EQ(s.Run(body), 0);
}

TEST(HotKeys, AKeyOutsideTheSetIsLostAndOneInItStops) {
  RunRemote([] {
    OpenSession();
    SetHotKeys("sS");
    CallerTypesNow("x");
    EXPECT_FALSE(HotKeyPressed());
    EXPECT_FALSE(PollInput()) << "the x is thrown away";
    CallerTypesNow("s");
    EXPECT_TRUE(HotKeyPressed());
    EXPECT_TRUE(HotKeyPressed()) << "the hot key stays waiting";
    EXPECT_EQ(TakeHotKey(), 's');
    EXPECT_TRUE(Door().HotKeys.empty());
    EXPECT_FALSE(PollInput()) << "the hot key was taken";
  });
}

TEST(HotKeys, TheSetIsComparedExactly) {
  RunRemote([] {
    OpenSession();
    SetHotKeys("s");
    CallerTypesNow("S");
    EXPECT_FALSE(HotKeyPressed());
  });
}

TEST(HotKeys, WithAnEmptySetAnyKeyStopsAndStaysAvailable) {
  RunRemote([] {
    OpenSession();
    SetHotKeys("");
    CallerTypesNow("q");
    EXPECT_TRUE(HotKeyPressed());
    EXPECT_EQ(GetKey(), 'q');
  });
}

TEST(HotKeys, ACursorKeyIsSwallowedWhole) {
  RunRemote([] {
    OpenSession();
    SetHotKeys("sS");
    CallerTypesNow("\x1b[A");  // cursor up: the key pair 0, 72
    EXPECT_FALSE(HotKeyPressed());
    EXPECT_FALSE(PollInput()) << "both bytes of the pair are gone";
  });
}

TEST(HotKeys, AStoppedSetStopsWithoutLookingAtTheKeys) {
  RunRemote([] {
    OpenSession();
    Door().HotKeys = std::string_view("\0sS", 3);
    CallerTypesNow("x");
    EXPECT_TRUE(HotKeyPressed());
    EXPECT_EQ(GetKey(), 'x') << "nothing was read";
  });
}

TEST(HotKeys, AKeyGoesBackToTheBufferItCameFrom) {
  RunRemote([] {
    OpenSession();
    SetHotKeys("sS");
    Sim().TypeNow("S");
    CallerTypesNow("ab");
    EXPECT_TRUE(HotKeyPressed()) << "the local key comes first";
    EXPECT_EQ(Door().LocalKeys, "S");
    EXPECT_EQ(Door().RemoteKeys, "ab");
    EXPECT_EQ(TakeHotKey(), 'S');

    SetHotKeys("a");
    EXPECT_TRUE(HotKeyPressed());
    EXPECT_EQ(Door().RemoteKeys, "ab");
    EXPECT_TRUE(Door().LocalKeys.empty());
  });
}

TEST(HotKeys, FlushInputDropsTheKeysOfBothSides) {
  RunRemote([] {
    OpenSession();
    Sim().TypeNow("loc");
    CallerTypesNow("rem\x1b[B");
    FlushInput();
    EXPECT_FALSE(PollInput());
  });
}

// In a remote session installing a set waits until the line has sent what it holds, and
// taking a hot key throws away what is still queued; a local session leaves the driver
// alone, whatever it holds.
struct DriverCase {
  bool local_mode;
  bool drained_by_set;
  bool purged_by_take;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const DriverCase& c, std::ostream* os) { *os << (c.local_mode ? "LocalSession" : "RemoteSession"); }

class HotKeysDriver : public ::testing::TestWithParam<DriverCase> {};

DriverCase driver_case;

void QueueForTheCaller() {
  for (int i = 0; i < 200; ++i) Host().Driver().Transmit(Door().FossilPort, 'z');
}

TEST_P(HotKeysDriver, OnlyARemoteSessionDrainsAndPurges) {
  driver_case = GetParam();
  DoorSession s;
  s.RemoteCaller(2400).SetDrainRate(240);
  s.Install();
  EXPECT_EQ(s.Run([] {
    OpenSession();
    Door().LocalMode = driver_case.local_mode;
    QueueForTheCaller();
    SetHotKeys("sS");
    EXPECT_EQ(Sim().Line().Queued() == 0, driver_case.drained_by_set);
    QueueForTheCaller();
    Sim().TypeNow("s");
    EXPECT_EQ(TakeHotKey(), 's');
    EXPECT_EQ(Sim().Line().Queued() == 0, driver_case.purged_by_take);
  }), 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, HotKeysDriver,
                         ::testing::Values(DriverCase{false, true, true}, DriverCase{true, false, false}),
                         [](const auto& p) { return std::string(p.param.local_mode ? "Local" : "Remote"); });

}  // namespace
}  // namespace kovi
