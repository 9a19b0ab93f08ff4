// The door's hooks as callables (kovi/hooks.h), in whole sessions on the simulated
// platform: a sysop key given to a capturing lambda, one freed for the door, a kit key
// replaced and put back, the door's own warnings of the caller's last minutes and of
// inactivity, and the timeout turned off.
#include <gtest/gtest.h>

#include <kovi/hooks.h>
#include <kovi/keys.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kit/input/keys.h"
#include "kit/output/text_output.h"
#include "kit/session/open_session.h"
#include "kit/supervise/sysop_keys.h"
#include "kit/util/text.h"
#include "tests/harness/door_session.h"
#include "tests/kit/supervise/sysop_keys_support.h"

namespace kovi {
namespace {

using sysop_keys::Ext;
using testing::DoorSession;

constexpr unsigned kMinute = 60 * 1000;
constexpr std::uint8_t kAltA = 30;  // a slot the kit leaves free

// What the door's hooks saw; the bodies are plain functions.
struct Seen {
  int runs = 0;
  std::vector<std::uint16_t> minutes;
  bool replaced_was_set = false;
};
Seen& Saw() {
  static Seen seen;
  return seen;
}

// The kit's texts for the last minutes and for inactivity.
bool HasKitWarning(const std::string& got) {
  for (const char* text : {"WARNING -- Time remaining", "Sorry, daily time limit exceeded",
                           "You are about to be disconnected", "User Inactivity Timeout"}) {
    if (got.find(text) != std::string::npos) return true;
  }
  return false;
}

// A sysop key given to a lambda with a capture runs it, not the door's key wait; the
// lambda frees its own key while it runs (its capture still intact), and the same key
// pressed again reaches the door as a key.
TEST(DoorHooks, ASysopKeyRunsTheDoorsCallableAndAFreedKeyReachesTheDoor) {
  DoorSession s;
  s.Install();
  Saw() = {};
  for (const std::string& keys : {Ext(kAltA), Ext(kAltA), std::string("x")}) s.Sim().Keys(keys, 100);
  EXPECT_EQ(s.Run([] {
    OpenSession();
    const std::string tag(200, 'a');
    const SysopKeyAction before = SetSysopKey(kAltA, [tag] {
      ++Saw().runs;
      EXPECT_FALSE(SetSysopKey(kAltA, {}) == nullptr);  // gives back this very action
      EXPECT_EQ(tag, std::string(200, 'a'));            // the running copy is still whole
    });
    EXPECT_FALSE(before);
    EXPECT_TRUE(SysopKey(kAltA));
    const Key freed = ReadKey();
    EXPECT_EQ(freed, Key::Extended(kAltA));
    EXPECT_EQ(Saw().runs, 1);
    EXPECT_FALSE(SysopKey(kAltA));
    EXPECT_EQ(ReadKey(), 'x');
  }),
            0);
  EXPECT_EQ(Saw().runs, 1);
}

// The kit's own hang-up key (Alt-H) replaced by the door's action does not hang up; the
// kit's handler the setter gave back, put back, hangs up at the next press.
TEST(DoorHooks, AKitKeyReplacedAndPutBack) {
  DoorSession s;
  platform::SimLine& line = s.RemoteCaller();
  s.Install();
  Saw() = {};
  for (const std::string& keys : {Ext(scan::kAltH), std::string("x"), Ext(scan::kAltH)}) s.Sim().Keys(keys, 100);
  s.Sim().Keys("y", 10 * kMinute);  // never read: the second Alt-H hangs up first
  EXPECT_EQ(s.Run([] {
    OpenSession();
    SysopKeyAction kit = SetSysopKey(scan::kAltH, [] { ++Saw().runs; });
    Saw().replaced_was_set = static_cast<bool>(kit);
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_EQ(Saw().runs, 1);
    SetSysopKey(scan::kAltH, kit);
    ReadKey();
    ADD_FAILURE() << "the kit's Alt-H put back did not hang up";
  }),
            0);
  EXPECT_TRUE(Saw().replaced_was_set);
  EXPECT_EQ(Saw().runs, 1);
  EXPECT_FALSE(line.DtrRaised());
  EXPECT_FALSE(s.Sim().ScriptExhausted());
}

// A scan code with no slot is a programming error of the door's.
TEST(DoorHooks, ASysopKeyWithoutASlotIsAProgrammingError) {
  DoorSession s;
  s.Install();
  EXPECT_EQ(s.Run([] {
    OpenSession();
    EXPECT_FALSE(SysopKey(kSysopKeySlots));
    SetSysopKey(kSysopKeySlots, [] {});
  }),
            255);
}

// The door's time warning replaces the kit's: it is called with the minutes left at each
// minute charged, shows the door's own text, and the session still ends when none is left.
TEST(DoorHooks, TheDoorsTimeWarningReplacesTheKits) {
  DoorSession s;
  s.RemoteCaller();
  Set(s.exit_info, exit_info::TimeLimit, 3);
  s.Install();
  Saw() = {};
  s.Sim().Keys("\r", 10 * kMinute);  // too late: the time is up before
  EXPECT_EQ(s.Run([] {
    OpenSession();
    Saw().replaced_was_set = static_cast<bool>(SetTimeWarning([](std::uint16_t left) {
      Saw().minutes.push_back(left);
      DoorWriteLine("Door says: " + LongToStr(left) + " left");
    }));
    GetKey();
    ADD_FAILURE() << "the session went on past the time limit";
  }),
            0);
  EXPECT_TRUE(Saw().replaced_was_set);
  EXPECT_EQ(Saw().minutes, (std::vector<std::uint16_t>{2, 1, 0}));
  const std::string got = s.CallerGot();
  EXPECT_NE(got.find("Door says: 1 left\r\n"), std::string::npos) << got;
  EXPECT_FALSE(HasKitWarning(got)) << got;
  EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::TimeLimit), 0);
}

// The door's inactivity hook: called once a minute of quiet with the idle minutes, and
// disconnecting when it says so; an empty one keeps a quiet caller on.
struct IdleCase {
  const char* name;
  int disconnect_at;  // the idle minute the door's hook disconnects at; 0: no hook at all
  unsigned key_at_ms;
  std::vector<std::uint16_t> minutes_seen;
  bool disconnected;
  friend void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }
};

class DoorIdleHook : public ::testing::TestWithParam<IdleCase> {};

int& DisconnectAt() {
  static int at = 0;
  return at;
}

TEST_P(DoorIdleHook, DecidesTheInactivityTimeout) {
  const IdleCase& c = GetParam();
  DoorSession s;
  platform::SimLine& line = s.RemoteCaller();
  Set(s.exit_info, exit_info::TimeLimit, 60);
  s.Install();
  Saw() = {};
  DisconnectAt() = c.disconnect_at;
  s.Sim().Keys("\r", c.key_at_ms);
  EXPECT_EQ(s.Run([] {
    OpenSession();
    IdleWarningAction door_hook;
    if (DisconnectAt() != 0) {
      door_hook = [](std::uint16_t idle) {
        Saw().minutes.push_back(idle);
        return idle == DisconnectAt();
      };
    }
    Saw().replaced_was_set = static_cast<bool>(SetIdleWarning(door_hook));
    EXPECT_EQ(GetKey(), '\r');
  }),
            0);
  EXPECT_TRUE(Saw().replaced_was_set);
  EXPECT_EQ(Saw().minutes, c.minutes_seen);
  EXPECT_FALSE(HasKitWarning(s.CallerGot())) << s.CallerGot();
  const bool logged = s.LogText().find("Keyboard inactivity timeout. User disconnected.") != std::string::npos;
  EXPECT_EQ(logged, c.disconnected) << s.LogText();
  EXPECT_EQ(line.DtrRaised(), !c.disconnected);
  EXPECT_EQ(s.Sim().ScriptDone(), !c.disconnected) << "the key after the quiet minutes reached the door";
  EXPECT_FALSE(s.Sim().ScriptExhausted());
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, DoorIdleHook,
    ::testing::Values(IdleCase{"DisconnectsAtTheDoorsMinute", 2, 10 * kMinute, {1, 2}, true},
                      IdleCase{"KeepsTheCallerWhileItSaysNo", 9, 5 * kMinute + 30000, {1, 2, 3, 4, 5}, false},
                      IdleCase{"NoHookNoTimeout", 0, 20 * kMinute, {}, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kovi
