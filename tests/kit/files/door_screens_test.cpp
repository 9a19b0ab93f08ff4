// The door's own screens at the caller and on the sysop's screen: a whole run of the door
// with screen files like the ones it ships with.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

constexpr char kSettings[] =
    "MENU_X_POS = 58\r\nMENU_Y_POS = 20\r\nWINDOW_X_POS = 3\r\nWINDOW_Y_POS = 4\r\nWINDOW_LENGTH = 14\r\n"
    "WINDOW_WIDTH = 74\r\nTEXT_COLOR = 7\r\nMENU_COLOR = 3\r\nLIGHTBAR_FOREGROUND_COLOR = 15\r\n"
    "LIGHTBAR_BACKGROUND_COLOR = 1\r\nBAR_1 = Next page\r\nBAR_2 = Back a page\r\nBAR_3 = I accept\r\n"
    "BAR_4 = I refuse\r\nBAR_5 = Stay visible\r\nBAR_6 = Hide me\r\nASK_HIDDEN = YES\r\nHIDDEN_LEVEL = 20\r\n"
    "NORMAL_LEVEL = 5\r\nSTART_FLAG = A1\r\nNORMAL_FLAG = NO\r\n";

// ANSI screens with box characters of the PC character set, as the door's samples are.
const std::string kIntro =
    "\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;1;37;44m   N O R V E L   \xfe   new caller registration   \r\n"
    "\x1b[0;36m \xc9\xcd\xcd\xcd\x1b[1;37m[ System rules ]\x1b[0;36m\xcd\xcd\xcd\xbb\r\n\x1b[0m";
const std::string kAsk1 = "\x1b[s\x1b[0;1;37m Do you accept the rules?\x1b[u\x1b[1B\x1b[0;36m \xc4\xc4\xc4\xc4\x1b[0m";
const std::string kAsk2 = "\x1b[s\x1b[0;1;37m Would you like to be hidden?\x1b[u\x1b[1B\x1b[0;36m \xc4\xc4\x1b[0m";

TEST(DoorScreens, TheDoorsScreensReachTheCallerInTurn) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  s.WriteFile(s.DoorDir() / "norvel.cfg", kSettings);
  s.WriteFile(s.DoorDir() / "NORVEL.TXT", "1. Be kind.\r\n2. No spam.\r\n");
  s.WriteFile(s.DoorDir() / "norvel.ans", kIntro);
  s.WriteFile(s.DoorDir() / "ask1.ans", kAsk1);
  s.WriteFile(s.DoorDir() / "ask2.ans", kAsk2);
  // Enter at the end of the rules, then the upper bar of both questions.
  for (int i = 0; i < 3; ++i) s.Sim().CallerTypes("\r", 500);

  EXPECT_EQ(s.RunNorvel(), 0);
  EXPECT_TRUE(s.Sim().ScriptDone());
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  const std::string got = s.CallerGot();
  EXPECT_NE(got.find(kIntro), std::string::npos);
  EXPECT_NE(got.find(kAsk1), std::string::npos);
  EXPECT_NE(got.find(kAsk2), std::string::npos);
  EXPECT_LT(got.find(kIntro), got.find(kAsk1));
  EXPECT_LT(got.find(kAsk1), got.find(kAsk2));
}

// A screen of plain text, drawn on the local console as it comes. The caller has ANSI, so
// that the door can lay out its screen.
TEST(DoorScreens, TheSysopSeesTheIntroductionWhileTheCallerReadsTheRules) {
  DoorSession s;
  Set(s.exit_info, exit_info::UserAttributes, 0x08);
  s.Install();
  s.WriteFile(s.DoorDir() / "norvel.cfg", kSettings);
  s.WriteFile(s.DoorDir() / "NORVEL.TXT", "1. Be kind.\r\n");
  const std::string title = "   N O R V E L   \xfe   new caller registration";
  const std::string frame = " \xc9\xcd\xcd\xcd[ System rules ]";
  s.WriteFile(s.DoorDir() / "norvel.ans", title + "\r\n" + frame + "\r\n");
  s.Sim().Keys("\r", 500);

  s.RunNorvel();
  ASSERT_FALSE(s.Sim().ScreensAtKeys().empty());
  const auto& screen = s.Sim().ScreensAtKeys()[0];
  EXPECT_EQ(screen[0].substr(0, title.size()), title);
  EXPECT_EQ(screen[1].substr(0, frame.size()), frame);
}

}  // namespace
}  // namespace kovi
