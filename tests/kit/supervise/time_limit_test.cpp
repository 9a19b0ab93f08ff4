// The caller's minutes on the simulated clock: whole minutes charged while the door
// waits, the warnings of the last three, the end when none is left, and the inactivity
// warning and disconnection.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "kit/input/keys.h"
#include "kit/session/open_session.h"
#include "kit/supervise/supervision.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

constexpr unsigned kMinute = 60 * 1000;

void WaitForKey() {
  OpenSession();
  GetKey();
}

std::string Warning(int minutes) {
  return "WARNING -- Time remaining: " + std::to_string(minutes) + " minutes!\a\r\n";
}
const std::string kTimeUp = "Sorry, daily time limit exceeded -- call back tomorrow.\r\n";
const std::string kIdleWarning = "You are about to be disconnected for inactivity!\a\r\n";
const std::string kIdleTimeout = "* User Inactivity Timeout, Disconnecting *\a\r\n";

// The texts from the kit's warnings in what the caller received, in order.
std::string Warnings(const std::string& got) {
  std::string found;
  std::size_t at = 0;
  while (at < got.size()) {
    std::size_t best = std::string::npos;
    std::string which;
    for (const std::string& text : {Warning(1), Warning(2), Warning(3), Warning(4), kTimeUp, kIdleWarning, kIdleTimeout}) {
      std::size_t p = got.find(text, at);
      if (p < best) {
        best = p;
        which = text;
      }
    }
    if (best == std::string::npos) break;
    found += which;
    at = best + which.size();
  }
  return found;
}

TEST(TimeLimit, ThreeMinutesLeftWarnTwiceThenEnd) {
  DoorSession s;
  s.RemoteCaller();
  Set(s.exit_info, exit_info::TimeLimit, 3);
  s.Install();
  s.Sim().Keys("\r", 10 * kMinute);  // too late: the time is up before
  EXPECT_EQ(s.Run(WaitForKey), 0);
  EXPECT_EQ(Warnings(s.CallerGot()), Warning(2) + Warning(1) + kTimeUp);
  ExitInfoImage after = s.ReadExitInfoFile();
  EXPECT_EQ(Get(after, exit_info::TimeLimit), 0);
  EXPECT_EQ(Get(after, exit_info::UserElapsed), 3);
}

// A door that takes the caller's last minute itself leaves none; the next minute charged
// ends the session and hands the BBS 0 minutes, not a count wrapped round to 65535.
TEST(TimeLimit, AMinuteChargedWithNoTimeLeftHandsBackNone) {
  DoorSession s;
  s.RemoteCaller();
  Set(s.exit_info, exit_info::TimeLimit, 1);
  Set(s.exit_info, exit_info::UserElapsed, 20);
  s.Install();
  s.Sim().Keys("\r", 10 * kMinute);
  EXPECT_EQ(s.Run([] {
    OpenSession();
    AdjustTime(-1);
    GetKey();
  }),
            0);
  ExitInfoImage after = s.ReadExitInfoFile();
  EXPECT_EQ(Get(after, exit_info::TimeLimit), 0);
  EXPECT_EQ(Get(after, exit_info::UserElapsed), 22) << "the minute taken and the minute charged";
}

TEST(TimeLimit, WarningsStartAtThree) {
  DoorSession s;
  s.RemoteCaller();
  Set(s.exit_info, exit_info::TimeLimit, 5);
  s.Install();
  s.Sim().Keys("\r", 2 * kMinute + 30 * 1000);
  EXPECT_EQ(s.Run(WaitForKey), 0);
  EXPECT_EQ(Warnings(s.CallerGot()), Warning(3));
  EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::TimeLimit), 3);
}

TEST(TimeLimit, MidnightLosesAtMostTheIntervalAroundIt) {
  DoorSession s;
  s.Sim().SetDateTime({1996, 3, 5, 2, 23, 58, 30, 0});
  s.Install();
  s.Sim().Keys("\r", 4 * kMinute);
  EXPECT_EQ(s.Run(WaitForKey), 0);
  int charged = Get(s.ReadExitInfoFile(), exit_info::UserElapsed);
  EXPECT_GE(charged, 3);
  EXPECT_LE(charged, 4);
}

// A gap of 70 minutes of 1092 ticks between two checks: 76440 ticks, of which only the
// count modulo 65536 (10904) is added.
TEST(TimeLimit, AGapOfMoreThan65535TicksCountsModulo65536) {
  DoorSession s;
  Set(s.exit_info, exit_info::TimeLimit, 100);
  s.Install();
  s.Run([] {
    OpenSession();
    SupervisionCheck();
    auto& sim = static_cast<platform::SimPlatform&>(Host());
    std::uint32_t start = sim.TickCount();
    while (sim.TickCount() - start < 70u * 1092u) sim.Sleep(1);
    SupervisionCheck();
    EXPECT_EQ(Get(Door().ExitInfo, exit_info::UserElapsed), 9);
    EXPECT_EQ(Door().SessionTicks, 10904 - 9 * 1092);
  });
}

TEST(TimeLimit, AdjustTimeMovesMinutesOneCheckEach) {
  DoorSession s;
  s.Install();
  s.Run([] {
    OpenSession();
    AdjustTime(5);
    EXPECT_EQ(Get(Door().ExitInfo, exit_info::TimeLimit), 35);
    EXPECT_EQ(Get(Door().ExitInfo, exit_info::UserElapsed), -5);
  });
}

// A .RAL file of `count` texts, all empty but the ones given (colour 0). Each text starts
// where its index word points (the word w stands for the offset w - w div 256).
std::string RalFile(std::uint16_t count, const std::map<std::uint16_t, std::string>& texts) {
  auto word = [](std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  };
  std::string index;
  std::string body;
  word(index, count);
  std::size_t start = 2 + 2 * std::size_t{count};
  for (std::uint16_t k = 1; k <= count; ++k) {
    std::size_t at = start + body.size();
    std::uint16_t w = static_cast<std::uint16_t>(at);
    while (static_cast<std::size_t>(w - w / 256) < at) ++w;
    word(index, w);
    body.push_back('\0');
    if (auto it = texts.find(k); it != texts.end()) body += it->second;
  }
  return index + body;
}

// The sysop's texts for the end of the time and for inactivity each wait for Enter
// (Ctrl-A). A caller who never presses it is still put off when the time is up: a minute
// that passes while the time-up text waits ends the session instead of showing the text
// again inside itself, minute after minute, for as long as the caller keeps quiet.
TEST(TimeLimit, ATimeUpTextThatWaitsForEnterStillEndsTheSession) {
  DoorSession s;
  s.RemoteCaller();
  Set(s.exit_info, exit_info::TimeLimit, 1);
  s.Install();
  s.WriteFile(s.SystemDir() / "ENGLISH.RAL",
              RalFile(70, {{64, "Time is up, press Enter\x01"}, {66, "Gone, press Enter\x01"},
                           {67, "Wake up, press Enter\x01"}}));
  EXPECT_EQ(s.Run(WaitForKey), 0);
  EXPECT_LE(s.Sim().ElapsedMs(), 3 * kMinute);
  const std::string got = s.CallerGot();
  std::size_t first = got.find("Time is up");
  ASSERT_NE(first, std::string::npos) << got;
  EXPECT_EQ(got.find("Time is up", first + 1), std::string::npos) << got;
  EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::TimeLimit), 0);
}

TEST(Inactivity, WarnsAtThreeMinutesAndDisconnectsAtFour) {
  DoorSession s;
  platform::SimLine& line = s.RemoteCaller();
  s.Install();
  s.Sim().Keys("\r", 10 * kMinute);
  EXPECT_EQ(s.Run(WaitForKey), 0);
  EXPECT_EQ(Warnings(s.CallerGot()), kIdleWarning + kIdleTimeout);
  EXPECT_NE(s.LogText().find("RA01 Keyboard inactivity timeout. User disconnected.\r\n"), std::string::npos);
  EXPECT_FALSE(line.DtrRaised());
  EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::UserElapsed), 4);
}

// The disconnection's text may ask for Enter (Ctrl-A). It still disconnects: its wait
// lasts one more inactivity minute at most (as long as the warning gave), keys other than
// Enter do not make it longer, and Enter ends it at once.
struct EnterCase {
  const char* name;
  bool warning_waits_too;
  std::vector<std::pair<unsigned, std::string>> caller;  // delay after the step before, bytes
  unsigned ends_from_ms;
  unsigned ends_by_ms;
  friend void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }
};

class DisconnectText : public ::testing::TestWithParam<EnterCase> {};

TEST_P(DisconnectText, ThatAsksForEnterStillDisconnects) {
  const EnterCase& c = GetParam();
  DoorSession s;
  platform::SimLine& line = s.RemoteCaller();
  s.Install();
  std::map<std::uint16_t, std::string> texts{{66, "Gone, press Enter\x01 now"}};
  if (c.warning_waits_too) texts[67] = "Wake up, press Enter\x01";
  s.WriteFile(s.SystemDir() / "ENGLISH.RAL", RalFile(70, texts));
  for (const auto& [delay, bytes] : c.caller) s.Sim().CallerTypes(bytes, delay);
  s.Sim().Keys("\r", 20 * kMinute);
  EXPECT_EQ(s.Run(WaitForKey), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  EXPECT_GE(s.Sim().ElapsedMs(), c.ends_from_ms);
  EXPECT_LE(s.Sim().ElapsedMs(), c.ends_by_ms);
  const std::string got = s.CallerGot();
  const std::size_t shown = got.find("Gone, press Enter");
  ASSERT_NE(shown, std::string::npos) << got;
  EXPECT_EQ(got.find("Gone, press Enter", shown + 1), std::string::npos) << got;
  EXPECT_NE(s.LogText().find("RA01 Keyboard inactivity timeout. User disconnected.\r\n"), std::string::npos)
      << s.LogText();
  EXPECT_FALSE(line.DtrRaised());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, DisconnectText,
    ::testing::Values(
        EnterCase{"NobodyPressesEnter", false, {}, 5 * kMinute, 5 * kMinute + 1000},
        EnterCase{"OtherKeysMeanwhile", false, {{4 * kMinute + 10000, "x"}, {20000, "y"}, {20000, "z"}},
                  5 * kMinute, 5 * kMinute + 1000},
        EnterCase{"EnterEndsItAtOnce", false, {{4 * kMinute + 10000, "\r"}}, 4 * kMinute + 10000,
                  4 * kMinute + 11000},
        EnterCase{"TheWarningAsksForEnterToo", true, {}, 5 * kMinute, 5 * kMinute + 1000}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Inactivity, AKeyLeftWaitingKeepsTheCountAtZero) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  s.Sim().CallerTypes("x");
  s.Run([] {
    OpenSession();
    while (!PollInput()) Host().Wait(std::nullopt);
    for (int i = 0; i < 10; ++i) KitDelay(60000);  // ten minutes with the key unread
  });
  EXPECT_EQ(Warnings(s.CallerGot()), "");
  EXPECT_EQ(s.LogText(), "");
}

}  // namespace
}  // namespace kovi
