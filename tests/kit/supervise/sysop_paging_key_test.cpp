// The sysop's paging key at the local keyboard: the prompt on the status line and the
// answer stored in PageStat.RA. The other status keys are tested beside it.
#include "kit/supervise/sysop_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/harness/door_session.h"
#include "tests/kit/supervise/sysop_keys_support.h"

namespace kovi {
namespace {

using sysop_keys::Ext;
using sysop_keys::kAltO;
using sysop_keys::WaitForTheDoorsKey;
using testing::DoorSession;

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

}  // namespace
}  // namespace kovi
