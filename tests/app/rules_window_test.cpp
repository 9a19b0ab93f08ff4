// Paging through the rules in the window with the lightbar, as the sysop sees it on the
// local screen at each key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/door_session.h"

namespace norvel {
namespace {

using kovi::testing::DoorSession;

constexpr char kSettings[] =
    "MENU_X_POS=60\r\nMENU_Y_POS=20\r\nWINDOW_X_POS=3\r\nWINDOW_Y_POS=4\r\nWINDOW_WIDTH=40\r\n"
    "TEXT_COLOR=7\r\nMENU_COLOR=3\r\nLIGHTBAR_FOREGROUND_COLOR=15\r\nLIGHTBAR_BACKGROUND_COLOR=1\r\n"
    "BAR_1=Next\r\nBAR_2=Back\r\nBAR_3=Accept\r\nBAR_4=Refuse\r\nASK_HIDDEN=NO\r\n";

std::string Rules(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "Rule " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  return text;
}

// A session of an ANSI caller: a plain terminal cannot move the cursor up, so the screen
// would not be laid out as configured.
void InstallAnsiCaller(DoorSession& s) {
  kovi::Set(s.exit_info, kovi::exit_info::UserAttributes, 0x08);
  s.Install();
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// What a screen shows: the first question, or the rules page by its first line (or
// "blank" for an empty window).
std::string Shown(const platform::SimPlatform::ScreenText& screen) {
  if (screen[19].find("Accept") != std::string::npos) return "question 1";
  std::string first = Trimmed(screen[4].substr(2));
  return first.empty() ? "blank" : first;
}

struct PagingCase {
  const char* name;
  int window_length;
  int rule_lines;  // -1: no NORVEL.TXT
  std::vector<std::string> keys;
  std::vector<std::string> shown;  // at each key
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

class RulesPaging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(RulesPaging, ShowsThePagesInTurn) {
  const PagingCase& c = GetParam();
  DoorSession s;
  s.RemoteCaller(9600);  // an ANSI caller; the sysop presses the keys
  s.Install();
  DoorSession::WriteFile(s.DoorDir() / "norvel.cfg",
                         std::string(kSettings) + "WINDOW_LENGTH=" + std::to_string(c.window_length) + "\r\n");
  if (c.rule_lines >= 0) DoorSession::WriteFile(s.DoorDir() / "NORVEL.TXT", Rules(c.rule_lines));
  for (const std::string& k : c.keys) s.Sim().Keys(k, 1000);
  EXPECT_EQ(s.RunNorvel(), 0);
  std::vector<std::string> shown;
  for (const auto& screen : s.Sim().ScreensAtKeys()) shown.push_back(Shown(screen));
  EXPECT_EQ(shown, c.shown);
  // The caller got every page that was shown, from the window's first row.
  for (const std::string& page : shown) {
    if (page.rfind("Rule ", 0) == 0) {
      EXPECT_NE(s.CallerGot().find("\x1b[5;3H" + page), std::string::npos) << page;
    }
  }
  if (c.rule_lines < 0) {
    EXPECT_NE(s.CallerGot().find("ERROR ! NORVEL.TXT is not available.\r\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RulesPaging,
    ::testing::Values(
        PagingCase{"EmptyFileClosesAtTheFirstEnter", 10, 0, {"2", "\r", "\r"}, {"blank", "blank", "question 1"}},
        PagingCase{"OnePageClosesAtTheFirstEnter", 10, 10, {"\r", "\r"}, {"Rule 01", "question 1"}},
        PagingCase{"ForwardAndBackThroughThreePages",
                   10,
                   25,
                   {"\r", "\r", "2", "\r", "8", "\r", "\r", "\r"},
                   {"Rule 01", "Rule 11", "Rule 21", "Rule 21", "Rule 11", "Rule 11", "Rule 21", "question 1"}},
        PagingCase{"LowerBarOnTheFirstPageStays", 10, 25, {"P", "\r", "\r"}, {"Rule 01", "Rule 01", "Rule 01"}},
        PagingCase{"WindowOfNoLinesNeverAdvances", 0, 25, {"\r", "\r"}, {"blank", "blank"}},
        PagingCase{"WindowOfNoLinesClosesOnAnEmptyFile", 0, 0, {"\r", "\r"}, {"blank", "question 1"}},
        PagingCase{"MissingFileNeverCloses", 10, -1, {"\r", "\r"}, {"blank", "blank"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The sysop's cursor keys move the bar and leave the caller's time as it was; Ctrl-PgUp
// is the time key that gives a minute more.
struct SysopTimeCase {
  const char* name;
  std::vector<std::string> keys;  // before the Enters that close the rules and answer
  int minutes_more;               // than in the same session without them
  friend void PrintTo(const SysopTimeCase& c, std::ostream* os) { *os << c.name; }
};

class SysopTimeKeys : public ::testing::TestWithParam<SysopTimeCase> {};

// The caller's minutes left in EXITINFO.BBS after a session of the keys.
int MinutesLeftAfter(const std::vector<std::string>& keys) {
  DoorSession s;
  s.RemoteCaller(9600);
  s.Install();
  DoorSession::WriteFile(s.DoorDir() / "norvel.cfg", std::string(kSettings) + "WINDOW_LENGTH=10\r\n");
  DoorSession::WriteFile(s.DoorDir() / "NORVEL.TXT", Rules(5));
  for (const std::string& k : keys) s.Sim().Keys(k, 1000);
  for (const char* k : {"\r", "\r", "\r"}) s.Sim().Keys(k, 1000);
  EXPECT_EQ(s.RunNorvel(), 0);
  return kovi::Get(s.ReadExitInfoFile(), kovi::exit_info::TimeLimit);
}

TEST_P(SysopTimeKeys, AreCtrlPgUpNotTheCursorKeys) {
  const SysopTimeCase& c = GetParam();
  EXPECT_EQ(MinutesLeftAfter(c.keys), MinutesLeftAfter({}) + c.minutes_more);
}

std::string Ext(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SysopTimeKeys,
    ::testing::Values(SysopTimeCase{"CursorKeysMoveTheBarOnly", {Ext(80), Ext(72)}, 0},
                      SysopTimeCase{"CtrlPgUpGivesAMinute", {Ext(132)}, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RulesWindow, MissingFileIsReportedAtTheWindowCorner) {
  DoorSession s;
  InstallAnsiCaller(s);
  DoorSession::WriteFile(s.DoorDir() / "norvel.cfg", std::string(kSettings) + "WINDOW_LENGTH=10\r\n");
  s.Sim().Keys("\r", 1000);
  s.RunNorvel();
  ASSERT_EQ(s.Sim().ScreensAtKeys().size(), 1u);
  EXPECT_EQ(Trimmed(s.Sim().ScreensAtKeys()[0][3]), "  ERROR ! NORVEL.TXT is not available.");
}

TEST(RulesWindow, LinesAreCutToTheWindowWidthAndTo80) {
  for (auto [width, shown] : {std::pair{60, 60u}, std::pair{90, 80u}}) {
    DoorSession s;
    InstallAnsiCaller(s);
    DoorSession::WriteFile(s.DoorDir() / "norvel.cfg", std::string(kSettings) + "WINDOW_LENGTH=10\r\nWINDOW_X_POS=1\r\n" +
                                                           "WINDOW_WIDTH=" + std::to_string(width) + "\r\n");
    DoorSession::WriteFile(s.DoorDir() / "NORVEL.TXT", std::string(100, 'x') + "\r\n");
    s.Sim().Keys("\r", 1000);
    s.RunNorvel();
    ASSERT_EQ(s.Sim().ScreensAtKeys().size(), 1u);
    EXPECT_EQ(Trimmed(s.Sim().ScreensAtKeys()[0][4]), std::string(shown, 'x')) << "width " << width;
  }
}

}  // namespace
}  // namespace norvel

namespace norvel {
namespace {

// What an ANSI caller receives for a page and for moving the highlight: the shortest
// cursor sequences and only the colour attributes that change.
TEST(RulesWindow, AnAnsiCallerGetsThePagesAndTheLightbarAsShortSequences) {
  DoorSession s;
  s.RemoteCaller(9600);
  s.Install();
  DoorSession::WriteFile(s.DoorDir() / "norvel.cfg", std::string(kSettings) + "WINDOW_LENGTH=10\r\n");
  DoorSession::WriteFile(s.DoorDir() / "NORVEL.TXT", Rules(25));
  s.Sim().CallerTypes("\r", 1000);   // to the page starting at line 11
  s.Sim().CallerTypes("\x1b[B", 1000);  // cursor down: the lower bar
  s.Sim().DropCarrier(1000);
  EXPECT_EQ(s.RunNorvel(), 0);
  std::string got = s.CallerGot();
  std::string page2 = "\x1b[5;3HRule 11\x1b[6;3HRule 12\x1b[7;3HRule 13";
  EXPECT_NE(got.find(page2), std::string::npos);
  // From the upper bar to the lower: the upper one redrawn in the menu colour (from the
  // rules text's grey only the foreground changes), the lower one highlighted, then back
  // to the menu colour, which needs a reset to leave bright white, and black behind it.
  std::string to_lower =
      "\x1b[20;60H\x1b[36mNext\x1b[1;37m\x1b[44m\x1b[21;60HBack\x1b[0;36;44m\x1b[40m";
  EXPECT_NE(got.find(to_lower), std::string::npos);
}

}  // namespace
}  // namespace norvel
