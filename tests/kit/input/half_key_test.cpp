// A terminal key the caller has begun and not finished (ESC, ESC "[", ESC "O"): the door goes on
// as in any wait for a key while it waits for the rest. The sysop's keys act, the
// inactivity limit counts, the door sleeps until something comes, and the rest still
// makes the key when it comes.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kit/input/keys.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "kit/supervise/sysop_keys.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

constexpr unsigned kMinute = 60 * 1000;
const std::string kCursorUp("\0\x48", 2);

std::string Ext(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

std::string keys_read;

void ReadUntilFullStop() {
  OpenSession();
  keys_read.clear();
  for (std::uint8_t k = GetKey(); k != '.'; k = GetKey()) keys_read.push_back(static_cast<char>(k));
}

void WaitForKey() {
  OpenSession();
  GetKey();
}

// ---- The bytes of one key, apart in time.

struct Piece {
  unsigned delay_ms;  // after the piece before
  std::string bytes;
};

struct TimedCase {
  const char* name;
  std::vector<Piece> pieces;
  std::string keys;
  friend void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.name; }
};

class HalfKey : public ::testing::TestWithParam<TimedCase> {};

TEST_P(HalfKey, TheRestMakesTheKeyWhenItComes) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  for (const Piece& p : GetParam().pieces) s.Sim().CallerTypes(p.bytes, p.delay_ms);
  s.Sim().CallerTypes(".", 1000);
  EXPECT_EQ(s.Run(ReadUntilFullStop), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  EXPECT_EQ(keys_read, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HalfKey,
    ::testing::Values(
        // The final byte of ESC "[" has no time limit.
        TimedCase{"FinalByteAfter300Ms", {{100, "\x1b["}, {300, "A"}}, kCursorUp},
        TimedCase{"FinalByteAfterAMinute", {{100, "\x1b["}, {kMinute, "A"}}, kCursorUp},
        TimedCase{"BracketAfter100Ms", {{100, "\x1b"}, {100, "[A"}}, kCursorUp},
        // An ESC alone for longer is the Escape key; what follows is typed keys.
        TimedCase{"BracketAfter300MsIsTyped", {{100, "\x1b"}, {300, "[A"}}, "\x1b[A"},
        TimedCase{"OtherFinalByteAfter300Ms", {{100, "\x1b["}, {300, "9~"}}, "\x1b[9~"},
        // A numbered key and an ESC "O" key wait for their last bytes the same way.
        TimedCase{"NumberEndAfterAMinute", {{100, "\x1b[1"}, {kMinute, "5~"}}, Ext(63)},
        TimedCase{"NumberTildeAfter300Ms", {{100, "\x1b[2"}, {300, "~"}}, Ext(82)},
        TimedCase{"SingleShiftFinalAfter300Ms", {{100, "\x1bO"}, {300, "P"}}, Ext(59)},
        TimedCase{"TwoEscapesAndACursorKey", {{100, "\x1b\x1b["}, {300, "A"}}, "\x1b\x1b[A"}),
    [](const auto& p) { return std::string(p.param.name); });

// An ESC alone becomes the Escape key after two whole timer ticks, as at least 100 ms
// with nothing after it always did.
TEST(HalfKey, AnEscapeAloneIsTheEscapeKeyAfterAFewTicks) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  s.Sim().CallerTypes("\x1b", 100);
  static std::uint64_t came_ms;
  static std::uint64_t taken_ms;
  s.Run([] {
    OpenSession();
    auto& sim = static_cast<platform::SimPlatform&>(Host());
    while (sim.Line().Unread() == 0) Host().Wait(std::nullopt);
    came_ms = sim.ElapsedMs();
    EXPECT_EQ(GetKey(), 27);
    taken_ms = sim.ElapsedMs();
  });
  EXPECT_GE(taken_ms - came_ms, 100u);
  EXPECT_LE(taken_ms - came_ms, 3 * 55u + 1);
}

// ---- What the door does meanwhile.

// The sysop's Alt-H drops the caller: the door ends at once, though the caller's key is
// still unfinished.
TEST(HalfKey, TheSysopsHangUpEndsTheDoorAtOnce) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  s.Sim().CallerTypes("\x1b[", 100);
  s.Sim().Keys(Ext(scan::kAltH), 5000);
  EXPECT_EQ(s.Run(WaitForKey), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  EXPECT_LE(s.Sim().ElapsedMs(), 5100u + 1000u);
  EXPECT_NE(s.LogText().find("Carrier lost."), std::string::npos) << s.LogText();
}

// A sysop key handled meanwhile leaves the caller's bytes held: the final byte still
// makes the cursor key.
TEST(HalfKey, ASysopKeyMeanwhileKeepsTheCallersBytes) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  s.Sim().CallerTypes("\x1b[", 100);
  s.Sim().Keys(Ext(scan::kAltN), 200);
  s.Sim().CallerTypes("A", 200);
  s.Sim().CallerTypes(".", 200);
  EXPECT_EQ(s.Run(ReadUntilFullStop), 0);
  EXPECT_EQ(keys_read, kCursorUp);
  EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::SysopNext), 1);
}

// A caller who sends ESC "[" and nothing more is warned and disconnected for inactivity
// as any quiet caller, and the door sleeps meanwhile: it wakes only when supervision has
// work due, a handful of times in the four minutes.
TEST(HalfKey, InactivityEndsTheSessionAndTheDoorSleepsMeanwhile) {
  DoorSession s;
  platform::SimLine& line = s.RemoteCaller();
  s.Install();
  s.Sim().CallerTypes("\x1b[", 100);
  s.Sim().Keys("\r", 10 * kMinute);
  EXPECT_EQ(s.Run(WaitForKey), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  const std::string got = s.CallerGot();
  const std::size_t warned = got.find("You are about to be disconnected for inactivity!\a\r\n");
  ASSERT_NE(warned, std::string::npos) << got;
  EXPECT_NE(got.find("* User Inactivity Timeout, Disconnecting *\a\r\n", warned), std::string::npos) << got;
  EXPECT_NE(s.LogText().find("RA01 Keyboard inactivity timeout. User disconnected.\r\n"), std::string::npos)
      << s.LogText();
  EXPECT_FALSE(line.DtrRaised());
  EXPECT_LE(s.Sim().ElapsedMs(), 4 * kMinute + 1000);
  EXPECT_LE(s.Sim().WakeUps(), 16);
}

}  // namespace
}  // namespace kovi
