// The sysop's keys as the sysop presses them at the local keyboard during a session: the
// security and paging prompts, the lock-out, line noise, the function-key commands and the
// lock of the status keys.
#include "kit/supervise/sysop_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "kit/input/keys.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

std::string Ext(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }
const std::string kAltS = Ext(scan::kAltS);
const std::string kAltO = Ext(scan::kAltO);
const std::string kAltL = Ext(scan::kAltL);
const std::string kAltG = Ext(scan::kAltG);
const std::string kAltN = Ext(scan::kAltN);
std::string AltF(int n) { return Ext(static_cast<std::uint8_t>(scan::kAltF1 + n - 1)); }

platform::SimPlatform& Sim() { return static_cast<platform::SimPlatform&>(Host()); }

constexpr std::uint8_t kDoorColour = 0x1E;

// The door waits for a key; the handler must take exactly its own keys and leave the
// door's colour as it was, so the "x" typed after them is the door's next key.
void WaitForTheDoorsKey() {
  OpenSession();
  TextAttr() = kDoorColour;
  EXPECT_EQ(GetKey(), 'x');
  EXPECT_EQ(TextAttr(), kDoorColour);
}

// The same where the handler may change the colour (a cleared screen sets its own).
void WaitForX() {
  OpenSession();
  EXPECT_EQ(GetKey(), 'x');
}

// The door waits for keys until nobody types any more.
void WaitForever() {
  OpenSession();
  for (;;) GetKey();
}

// ---- Alt-S: a new security level.

struct SecurityCase {
  const char* title;
  std::string keys;     // typed after Alt-S
  std::uint16_t level;  // in EXITINFO.BBS at the end
  bool applied;         // SetSecurity ran: the limits of LIMITS.RA were taken
  friend void PrintTo(const SecurityCase& c, std::ostream* os) { *os << c.title; }
};

class SysopSecurityKey : public ::testing::TestWithParam<SecurityCase> {};

// A caller at level 10 whose download limit 77 changes only when LIMITS.RA is applied.
TEST_P(SysopSecurityKey, SetsTheLevelTyped) {
  const SecurityCase& c = GetParam();
  DoorSession s;
  Set(s.exit_info, exit_info::DownloadLimit, 77);
  s.Install();
  s.WriteFile(s.SystemDir() / "LIMITS.RA", testing::RecordFile({testing::LimitsEntry(1, 120)}));
  s.Sim().Keys(kAltS + c.keys + "x");
  EXPECT_EQ(s.Run(WaitForTheDoorsKey), 0);
  ExitInfoImage after = s.ReadExitInfoFile();
  EXPECT_EQ(Get(after, exit_info::UserSecurity), c.level);
  EXPECT_EQ(Get(after, exit_info::DownloadLimit) != 77, c.applied);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SysopSecurityKey,
    ::testing::Values(SecurityCase{"DigitsWithABackspace", "12\b5\r", 15, true},
                      SecurityCase{"EnterAtOnceSetsTheLevelAgain", "\r", 10, true},
                      SecurityCase{"EscapeStoresNothing", "7\x1b", 10, false},
                      SecurityCase{"BackspaceFirstWorksOnTheOldValue", "\b\r", 1, true},
                      SecurityCase{"TheDigitThatWouldOverflowIsIgnored", "65536\r", 6553, true},
                      SecurityCase{"TheHighestLevel", "65535\r", 65535, true},
                      SecurityCase{"OtherKeysAreIgnored", "a4 b\r", 4, true},
                      // An extended key's scan code counts as a character: 50 is "2".
                      SecurityCase{"AScanCodeCountsAsADigit", Ext(50) + "\r", 2, true}),
    [](const auto& p) { return std::string(p.param.title); });

TEST(SysopSecurityPrompt, AsksOnTheStatusLine) {
  DoorSession s;
  s.Install();
  s.Sim().Keys(kAltS);
  s.Sim().Keys("7", 100);
  s.Sim().Keys("\r", 100);
  s.Sim().Keys("x", 100);
  EXPECT_EQ(s.Run(WaitForTheDoorsKey), 0);
  const auto& screens = s.Sim().ScreensAtKeys();
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(screens[1][23], "Enter new security: 10_" + std::string(57, ' '));
  EXPECT_EQ(screens[1][24], std::string(80, ' '));
  EXPECT_EQ(screens[2][23], "Enter new security: 7_" + std::string(58, ' ')) << "typing replaces the level";
  EXPECT_EQ(screens[3][23].find("Enter new security"), std::string::npos) << "the status page is back";
}

// ---- Alt-O: the paging switch in PageStat.RA.

struct PagingCase {
  const char* title;
  std::string keys;  // typed after Alt-O
  char stored;       // first character of PageStat.RA at the end
  friend void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.title; }
};

class SysopPagingKey : public ::testing::TestWithParam<PagingCase> {};

TEST_P(SysopPagingKey, StoresTheAnswer) {
  const PagingCase& c = GetParam();
  DoorSession s;
  s.Install();
  s.WriteFile(s.SystemDir() / "PageStat.RA", "0\r\n");
  s.Sim().Keys(kAltO + c.keys + "x");
  EXPECT_EQ(s.Run(WaitForTheDoorsKey), 0);
  EXPECT_EQ(DoorSession::ReadFile(s.SystemDir() / "PageStat.RA").substr(0, 1), std::string(1, c.stored));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SysopPagingKey,
    ::testing::Values(PagingCase{"PagingHours", "H", '1'}, PagingCase{"Off", "o", '2'},
                      PagingCase{"On", "n", '3'}, PagingCase{"EscapeWritesNothing", "\x1b", '0'},
                      PagingCase{"OtherKeysWaitOn", "x1?" "\r" "O", '2'},
                      // Cursor up is 0 and scan code 72, which is "H".
                      PagingCase{"CursorUpCountsAsH", Ext(72), '1'}),
    [](const auto& p) { return std::string(p.param.title); });

TEST(SysopPagingPrompt, AsksOnTheStatusLine) {
  DoorSession s;
  s.Install();
  s.Sim().Keys(kAltO);
  s.Sim().Keys("\x1b", 100);
  s.Sim().Keys("x", 100);
  EXPECT_EQ(s.Run(WaitForTheDoorsKey), 0);
  const auto& screens = s.Sim().ScreensAtKeys();
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[1][23], "Paging options: Paging Hours/Off/oN. (H/O/N)" + std::string(36, ' '));
  EXPECT_EQ(screens[1][24], std::string(80, ' '));
  EXPECT_EQ(screens[2][23].find("Paging options"), std::string::npos);
}

// ---- The status keys locked.

TEST(StatusKeysLocked, SecurityAndPagingDoNothingTheOthersStillAct) {
  DoorSession s;
  s.Install();
  s.WriteFile(s.SystemDir() / "PageStat.RA", "0\r\n");
  for (const std::string& keys : {kAltS + "5\r", kAltO + "n", kAltN, Ext(scan::kCursorUp), std::string("x")})
    s.Sim().Keys(keys, 100);
  EXPECT_EQ(s.Run([] {
    OpenSession();
    Door().StatusKeysLocked = true;
    // The keys the two prompts would have read reach the door.
    for (char expected : std::string("5\rnx")) EXPECT_EQ(GetKey(), static_cast<std::uint8_t>(expected));
  }), 0);
  ExitInfoImage after = s.ReadExitInfoFile();
  EXPECT_EQ(Get(after, exit_info::UserSecurity), 10);
  EXPECT_EQ(DoorSession::ReadFile(s.SystemDir() / "PageStat.RA"), "0\r\n");
  EXPECT_TRUE(Get(after, exit_info::SysopNext));
  EXPECT_EQ(Get(after, exit_info::TimeLimit), 31);
}

// ---- Alt-L: the lock-out.

const std::string kSuspended = "Sorry, but your access to this system has been suspended by the sysop.\r\n";

void LockOutNeverReturns() {
  OpenSession();
  GetKey();
  ADD_FAILURE() << "the lock-out key came back to the door";
}

struct LockedOut {
  DoorSession s;
  int exit_code = -1;
  explicit LockedOut(const std::string& lockout_file) {
    s.RemoteCaller();
    Set(s.exit_info, exit_info::UserElapsed, 5);
    s.Install();
    if (!lockout_file.empty()) s.WriteFile(s.NodeDir() / "LOCKOUT.ASC", lockout_file);
    s.Sim().Keys(kAltL);
    exit_code = s.Run(LockOutNeverReturns);
  }
};

TEST(SysopLockOut, WithoutALockOutScreenShowsTheTextAndEndsTheSession) {
  LockedOut l("");
  EXPECT_EQ(l.exit_code, 0);
  EXPECT_NE(l.s.CallerGot().find(kSuspended), std::string::npos) << l.s.CallerGot();
  EXPECT_NE(l.s.LogText().find("User disconnected after lockout message."), std::string::npos);
  ExitInfoImage after = l.s.ReadExitInfoFile();
  EXPECT_EQ(Get(after, exit_info::UserSecurity), 0);
  EXPECT_EQ(Get(after, exit_info::TimeLimit), 0);
  EXPECT_EQ(Get(after, exit_info::UserElapsed), 35) << "the 30 minutes left moved to the elapsed ones";
  EXPECT_FALSE(l.s.Sim().Line().DtrRaised());
  EXPECT_FALSE(l.s.Sim().ScriptExhausted()) << "the handler itself ended the session";
}

TEST(SysopLockOut, ShowsTheLockOutScreenInsteadOfTheText) {
  LockedOut l("Go away.\r\n");
  EXPECT_EQ(l.exit_code, 0);
  EXPECT_NE(l.s.CallerGot().find("Go away.\r\n"), std::string::npos);
  EXPECT_EQ(l.s.CallerGot().find(kSuspended), std::string::npos);
  EXPECT_NE(l.s.LogText().find("User disconnected after lockout message."), std::string::npos);
  EXPECT_EQ(Get(l.s.ReadExitInfoFile(), exit_info::TimeLimit), 0);
  EXPECT_FALSE(l.s.Sim().Line().DtrRaised());
}

// ---- Alt-G: line noise.

TEST(SysopLineNoise, SendsFiftyOneCharactersNoneOfThemHarmful) {
  constexpr int kPresses = 20;
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  // One press after the other: a key pressed while a handler runs reaches the door.
  for (int i = 0; i < kPresses; ++i) s.Sim().Keys(kAltG, 100);
  s.Sim().Keys("x", 100);
  EXPECT_EQ(s.Run([] {
    OpenSession();
    Sim().Line().TakeSent();
    EXPECT_EQ(GetKey(), 'x');
    std::string noise = Sim().Line().TakeSent();
    EXPECT_EQ(noise.size(), 51u * kPresses);
    for (char c : std::string("\x01\x06\x0b\x0c\x11\x13\x16\x17\x18\x19\x1a`"))
      EXPECT_EQ(noise.find(c), std::string::npos) << static_cast<int>(c);
    EXPECT_NE(noise.find_first_of(std::string("\0\x02\x03\x04\x05\x07\x08", 7)), std::string::npos)
        << "control characters come up";
  }), 0);
}

// ---- Alt-F1 to Alt-F10: the function-key commands.

TEST(SysopFunctionKeys, EachKeyRunsItsOwnCommand) {
  DoorSession s;
  for (int n = 1; n <= 10; ++n) Set(s.config, config_ra::SysopFunctionKey(n), "C:\\BIN\\PROG" + std::to_string(n) + " -x");
  s.Install();
  for (int n = 1; n <= 10; ++n) s.Sim().Keys(AltF(n), 100);
  s.Sim().Keys("x", 100);
  EXPECT_EQ(s.Run(WaitForX), 0);
  std::vector<std::string> expected;
  for (int n = 1; n <= 10; ++n) expected.push_back("C:\\BIN\\PROG" + std::to_string(n) + " -x");
  EXPECT_EQ(s.Sim().ExecutedCommands(), expected);
}

TEST(SysopFunctionKeys, EmptyAndQuestionMarkEntriesDoNothing) {
  DoorSession s;
  Set(s.config, config_ra::SysopFunctionKey(1), "   ");
  Set(s.config, config_ra::SysopFunctionKey(2), " ?C:\\BIN\\PROG");
  s.Install();
  for (int n = 1; n <= 3; ++n) s.Sim().Keys(AltF(n), 100);
  s.Sim().Keys("x", 100);
  EXPECT_EQ(s.Run(WaitForX), 0);
  EXPECT_TRUE(s.Sim().ExecutedCommands().empty());
}

TEST(SysopFunctionKeys, ACommandClearsTheScreenAndRunsTheExpandedText) {
  DoorSession s;
  Set(s.config, config_ra::SysopFunctionKey(4), "  *C /C NODE*N.BAT");
  s.Sim().SetEnv("COMSPEC", "C:\\COMMAND.COM");
  s.Install();
  s.Sim().Keys(AltF(4) + "x");
  EXPECT_EQ(s.Run([] {
    OpenSession();
    DoorWriteLine("Some text of the door");
    EXPECT_EQ(GetKey(), 'x');
    EXPECT_EQ(LocalScreen().RowText(1), std::string(80, ' ')) << "cleared before the command";
  }), 0);
  EXPECT_EQ(s.Sim().ExecutedCommands(), std::vector<std::string>{"C:\\COMMAND.COM /C NODE1.BAT"});
}

// "#" names a display file, shown with paging and "s" and "S" as hot keys.
std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

struct FunctionKeyDisplay {
  DoorSession s;
  explicit FunctionKeyDisplay(const std::string& typed_after) {
    s.RemoteCaller();
    Set(s.config, config_ra::SysopFunctionKey(3), "#NEWS");
    s.Install();
    s.WriteFile(s.NodeDir() / "NEWS.ASC", Lines(30));
    s.Sim().Keys(AltF(3) + typed_after);
    EXPECT_EQ(s.Run(WaitForever), 0);
  }
};

TEST(SysopFunctionKeys, AHashShowsTheDisplayFileWithPaging) {
  FunctionKeyDisplay f("");
  EXPECT_NE(f.s.CallerGot().find("Line 1\r\n"), std::string::npos);
  EXPECT_EQ(f.s.CallerGot().find("Line 30\r\n"), std::string::npos) << "stopped at the more-prompt";
  EXPECT_TRUE(f.s.Sim().ExecutedCommands().empty());
}

TEST(SysopFunctionKeys, TheDisplayStopsAtSOrCapitalS) {
  for (const char* hot : {"s", "S"}) {
    FunctionKeyDisplay f(hot);
    EXPECT_EQ(f.s.CallerGot().find("Line 1\r\n"), std::string::npos) << hot;
  }
}

// ---- The key map.

TEST(SysopKeyMap, FillsTheSlotsOfTheKitsKeys) {
  DoorSession s;
  s.Install();
  s.Run([] {
    const auto& slots = Door().SysopKeyHooks;
    EXPECT_EQ(slots[scan::kAltO], &SysopPaging);
    EXPECT_EQ(slots[scan::kAltS], &SysopSecurity);
    EXPECT_EQ(slots[scan::kAltG], &SysopLineNoise);
    EXPECT_EQ(slots[scan::kAltJ], &SysopShell);
    EXPECT_EQ(slots[scan::kAltL], &SysopLockOut);
    EXPECT_EQ(slots[scan::kAltF1], &SysopFunctionKey<1>);
    EXPECT_EQ(slots[scan::kAltF1 + 9], &SysopFunctionKey<10>);
    EXPECT_EQ(slots[scan::kAltF1 + 10], nullptr);
    EXPECT_EQ(slots[scan::kAltF1 - 1], nullptr);
  });
}

}  // namespace
}  // namespace kovi
