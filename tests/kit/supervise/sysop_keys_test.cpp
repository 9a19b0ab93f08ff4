// The sysop's keys as the sysop presses them at the local keyboard during a session: the
// security prompt and the lock of the status keys. The paging prompt, and the lock-out,
// line noise, the function-key commands and the key map, are tested beside it.
#include "kit/supervise/sysop_keys.h"

#include <gtest/gtest.h>
#include <kovi/keys.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

#include "kit/input/keys.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"
#include "tests/kit/supervise/sysop_keys_support.h"

namespace kovi {
namespace {

using sysop_keys::Ext;
using sysop_keys::kAltO;
using sysop_keys::kAltS;
using sysop_keys::WaitForTheDoorsKey;
using testing::DoorSession;

const std::string kAltN = Ext(scan::kAltN);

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

// ---- The status keys locked.

TEST(StatusKeysLocked, SecurityAndPagingDoNothingTheOthersStillAct) {
  DoorSession s;
  s.Install();
  s.WriteFile(s.SystemDir() / "PageStat.RA", "0\r\n");
  for (const std::string& keys : {kAltS + "5\r", kAltO + "n", kAltN, Ext(scan::kCursorUp), std::string("x")})
    s.Sim().Keys(keys, 100);
  EXPECT_EQ(s.Run([] {
    OpenSession();
    UseSysopTimeKeys(true);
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

// ---- A handler runs alone.

// A handler runs without the sysop keys and the hot keys, so that a sysop key typed while
// it waits is one of its keys and not a handler run inside it; afterwards both are as the
// door had them, also when the handler ends by an exception of its own.
constexpr std::uint8_t kAltA = 30;  // a slot the kit leaves free

TEST(SysopKeyHandler, RunsWithoutSysopAndHotKeysAndPutsThemBackAsTheyWere) {
  DoorSession s;
  s.Install();
  for (const std::string& keys : {Ext(kAltA), Ext(kAltA), Ext(kAltA), std::string("x")}) s.Sim().Keys(keys, 100);
  static int runs;
  runs = 0;
  EXPECT_EQ(s.Run([] {
    OpenSession();
    Door().SysopKeyHooks[kAltA] = [] {
      ++runs;
      EXPECT_FALSE(Door().SysopKeysEnabled);
      EXPECT_TRUE(Door().HotKeys.empty());
      if (runs == 1) {
        // Alt-A typed while this handler waits is a key of its own.
        EXPECT_EQ(GetKey(), 0);
        EXPECT_EQ(GetKey(), kAltA);
        return;
      }
      throw std::runtime_error("the handler gives up");
    };
    Door().HotKeys = "QS";
    TextAttr() = sysop_keys::kDoorColour;
    try {
      GetKey();
      ADD_FAILURE() << "the second handler run did not end the wait";
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(Door().SysopKeysEnabled);
    EXPECT_EQ(Door().HotKeys, "QS");
    EXPECT_EQ(GetKey(), 'x');
    EXPECT_EQ(runs, 2);
  }), 0);
}

}  // namespace
}  // namespace kovi
