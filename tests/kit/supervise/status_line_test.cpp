// The sysop's status line: the layout of each page column by column, the colours, when a
// page is drawn or left alone, the local window around it, the live refresh, the caller's
// age, and the function keys that choose pages.
#include "kit/supervise/status_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "kit/input/keys.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "kit/supervise/caller_age.h"
#include "kit/util/fast_write.h"
#include "platform/sim/sim_platform.h"
#include "tests/harness/door_session.h"
#include "tests/kit/files/temp_dir.h"

namespace kovi {
namespace {

namespace ei = exit_info;

// A row of the status line as the sysop reads it: each text starting at its screen column
// (from 1), trailing blanks left off.
std::string Placed(std::initializer_list<std::pair<int, std::string>> texts) {
  // Each text is placed by resizing the row to one less than its column, so "ab" at 1 and "c" at 5
  // give "ab  c". A text that runs past the next one's column is cut there, so expected texts must
  // not overlap.
  std::string row;
  for (const auto& [column, text] : texts) {
    row.resize(static_cast<std::size_t>(column - 1), ' ');
    row += text;
  }
  return row;
}

// Only the end is trimmed. Blanks in front stay, since they carry the column of the first text.
std::string Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// A caller with every field that a page shows, on a Monday at 14:07, no session open: the
// pages are drawn straight from the state record.
class StatusLine : public ::testing::Test {
 protected:
  // The path is taken from dir_, which is declared before sim_ and so already exists here.
  StatusLine() : sim_(dir_.path().string()) {
    ResetDoorState(sim_);
    // The fields end in 14:07:09. The nine seconds matter to the clock test, which counts on from
    // them.
    sim_.SetDateTime({1996, 12, 30, 1, 14, 7, 9, 0});
    DoorState& d = Door();
    // Black on grey gives the attribute 0x70, and the chat request's 7 with the blink bit gives
    // 0x87.
    Set(d.ConfigImage, config_ra::StatusLineFore, 0);
    Set(d.ConfigImage, config_ra::StatusLineBack, 7);
    Set(d.ConfigImage, config_ra::ChatRequestFore, 7);
    d.NodeNumber = 3;
    ExitInfoImage& e = d.ExitInfo;
    Set(e, ei::UserName, "Test Caller");
    Set(e, ei::UserLocation, "Springfield");
    Set(e, ei::BaudRate, 38400);
    Set(e, ei::UserSecurity, 10);
    Set(e, ei::TimeLimit, 30);
    Set(e, ei::UserVoicePhone, "555-1234");
    Set(e, ei::UserDataPhone, "555-9876");
    Set(e, ei::UserLastTime, "13:45");
    Set(e, ei::UserLastDate, "12-29-96");
    Set(e, ei::UserFirstDate, "01-15-95");
    Set(e, ei::UserBirthDate, "12-31-80");
    Set(e, ei::UserCallCount, 42);
    Set(e, ei::UserUploadsK, 120);
    Set(e, ei::UserUploads, 3);
    Set(e, ei::UserDownloadsK, 4500);
    Set(e, ei::UserDownloads, 17);
    // Each byte is one group of eight flags, drawn with the lowest bit first: 0x03 becomes
    // "XX------", 0x10 becomes "----X---" and 0x80 becomes "-------X". The third byte is left at
    // zero, so group C shows dashes only.
    e[ei::UserFlags.offset + 0] = 0x03;
    e[ei::UserFlags.offset + 1] = 0x10;
    e[ei::UserFlags.offset + 3] = 0x80;
    Set(e, ei::LastCallerName, "Previous One");
    Set(e, ei::SystemCallCount, 12345);
    // The blanks around the text are deliberate: page four must show "Com: Nice guy" without them.
    Set(e, ei::UserComment, "  Nice guy ");
    Set(e, ei::UserMsgsPosted, 7);
    Set(e, ei::UserLastRead, 250);
    Set(e, ei::UserGroup, 2);
    Set(e, ei::UserCredit, 100);
    Set(e, ei::UserHandle, "Tester");
    Set(d.LanguageRecord, language_ra::Name, "English");
    // Page ten is the one with no status line. Starting there makes a test's first call for
    // another page a real change, which is drawn without the forced form.
    Set(e, ei::StatusLinePage, 10);
  }

  // Rows count from 1, so the two status rows are 24 and 25.
  std::string Row(int y) { return Trimmed(sim_.Console().RowText(y)); }
  static std::uint8_t Page() { return Get(Door().ExitInfo, ei::StatusLinePage); }
  static ExitInfoImage& Info() { return Door().ExitInfo; }

  testing::TempDir dir_;
  platform::SimPlatform sim_;
};

// A text of a status row at its screen column (from 1). The page table holds its rows as
// plain cells rather than built strings: a table of strings made up front was the slowest
// part of the build to compile.
struct Cell {
  int column;
  const char* text;
};
// The longest row below has five cells, so a null text ends each list; a full list of six would
// end at the array's bound instead.
constexpr int kCellsPerRow = 6;

// Cells that a row leaves out are zero-initialised, so the first null text marks the end. An empty
// list gives an empty string, which is what a trimmed blank row reads as.
std::string Placed(const Cell (&cells)[kCellsPerRow]) {
  std::string row;
  for (const Cell& cell : cells) {
    if (cell.text == nullptr) break;
    row.resize(static_cast<std::size_t>(cell.column - 1), ' ');
    row += cell.text;
  }
  return row;
}

struct PageCase {
  const char* title;
  std::uint8_t page;
  // Changes the state after the fixture has filled it and before the page is drawn; null when the
  // fixture's caller will do. It is a plain function pointer, so the lambdas in the table must
  // capture nothing.
  void (*prepare)();
  Cell upper[kCellsPerRow];
  Cell lower[kCellsPerRow];
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.title; }
};

// Joins the caller of StatusLine with a table row. The fixture is built anew for every row, so
// what one row's prepare sets does not reach the next.
class StatusPages : public StatusLine, public ::testing::WithParamInterface<PageCase> {};

TEST_P(StatusPages, ShowsTheFieldsInTheirColumns) {
  const PageCase& c = GetParam();
  // This has to come before the drawing, because a page already shown is not redrawn when the
  // state changes.
  if (c.prepare != nullptr) c.prepare();
  ShowStatusPage(c.page);
  EXPECT_EQ(Row(24), Placed(c.upper));
  EXPECT_EQ(Row(25), Placed(c.lower));
  EXPECT_EQ(Page(), c.page);
}

// Some expected values need working out. The age is 15 because 30 December 1996 is one day short
// of the sixteenth birthday. A comment of nothing but blanks and a tab drops the whole ", Com:"
// part, not just its text. Without an event the time reads "none" and the error level 0.
const PageCase kPageCases[] = {
    {"CallerSummary", 1, nullptr,
     {{1, "Test Caller of Springfield at 38400 bps"}, {59, "[PAGE ON]"}, {70, "[Line: 3]"}},
     {{1, "Security: 10    Time: 30 mins"}, {70, "[F9]=Help"}}},
    {"ErrorFreeSuffixGetsASlash", 1,
     [] {
       // The suffix counts only with an error-free connection, and one without a slash gets it:
       // "38400" and "ARQ" make "38400/ARQ".
       Set(Door().ExitInfo, ei::ErrorFreeConnect, true);
       Set(Door().ModemImage, modem_ra::ErrorFreeSuffix, "ARQ");
     },
     {{1, "Test Caller of Springfield at 38400/ARQ bps"}, {59, "[PAGE ON]"}, {70, "[Line: 3]"}},
     {{1, "Security: 10    Time: 30 mins"}, {70, "[F9]=Help"}}},
    {"ErrorFreeSuffixWithItsOwnSlash", 1,
     [] {
       // A suffix that brings its slash must not get a second one, which would read "38400//V42".
       Set(Door().ExitInfo, ei::ErrorFreeConnect, true);
       Set(Door().ModemImage, modem_ra::ErrorFreeSuffix, "/V42");
     },
     {{1, "Test Caller of Springfield at 38400/V42 bps"}, {59, "[PAGE ON]"}, {70, "[Line: 3]"}},
     {{1, "Security: 10    Time: 30 mins"}, {70, "[F9]=Help"}}},
    {"SysopNextAnsiAndAvatar", 1,
     [] {
       Set(Door().ExitInfo, ei::SysopNext, true);
       Set(Door().ExitInfo, ei::EmsiSession, true);
       Door().AnsiMode = true;
       Door().AvatarMode = true;
     },
     {{1, "Test Caller of Springfield at 38400 bps"}, {52, "[EMSI]"}, {59, "[PAGE ON]"}, {70, "[Line: 3]"}},
     {{1, "Security: 10    Time: 30 mins"}, {39, "[SN]"}, {44, "[ANSI]"}, {51, "[AVT]"}, {70, "[F9]=Help"}}},
    {"RipHidesAnsiAndAvatar", 1,
     [] {
       // Both other modes are switched on as well, so the row proves that "[RIP]" takes the place
       // of their marks and does not merely appear when they are off.
       Set(Door().ExitInfo, ei::RipMode, true);
       Door().AnsiMode = true;
       Door().AvatarMode = true;
     },
     {{1, "Test Caller of Springfield at 38400 bps"}, {59, "[PAGE ON]"}, {70, "[Line: 3]"}},
     {{1, "Security: 10    Time: 30 mins"}, {44, "[RIP]"}, {70, "[F9]=Help"}}},
    {"PhonesAndCalls", 2, nullptr,
     {{1, "Voice#: 555-1234"}, {23, "Last Call    : 13:45 on 29-Dec-96  First Call : 15-Jan-95"}},
     {{1, "Data #: 555-9876"}, {23, "Times Called : 42"}, {48, "Age : 15"}, {59, "Birthdate : 31-Dec-80"}}},
    {"TransfersAndFlags", 3, nullptr,
     {{1, "UpLoads: 120k, 3 files"}, {33, "Downloads: 4500k, 17 files"}},
     {{1, "Flags: (A):XX------  (B):----X---  (C):--------  (D):-------X"}}},
    {"SystemAndEvent", 4,
     [] {
       Set(Door().ExitInfo, ei::EventStatus, 1);
       Set(Door().ExitInfo, ei::EventStartTime, "03:00");
       Set(Door().ExitInfo, ei::EventErrorLevel, 99);
     },
     {{1, "Last Caller: Previous One    Total System Calls : 12345"}, {68, "[Time:14:07]"}},
     {{1, "Next Event: 03:00, errlvl: 99, Com: Nice guy"}}},
    {"NoEventNoComment", 4, [] { Set(Door().ExitInfo, ei::UserComment, " \t "); },
     {{1, "Last Caller: Previous One    Total System Calls : 12345"}, {68, "[Time:14:07]"}},
     {{1, "Next Event: none, errlvl: 0"}}},
    {"MessagesLanguageAndHandle", 5, nullptr,
     {{1, "Msgs posted    : 7"}, {30, "Highread : 250"}, {59, "English"}, {68, "Group : 2"}},
     {{1, "Netmail credit : 100"}, {30, "Handle   : Tester"}}},
    {"NoEmsi", 7, nullptr, {{1, "No EMSI session"}}, {}},
    {"EmsiVersionMovesDown", 7,
     [] {
       // The software text is divided at its last blank, which keeps "Front Door" together and
       // moves "2.12" to the lower row. The requests are set flush right, ending in column 79:
       // seven characters start at 73, and the three of the next case at 77.
       Set(Door().ExitInfo, ei::EmsiSession, true);
       Set(Door().ExitInfo, ei::EmsiSoftware, "Front Door 2.12");
       Set(Door().ExitInfo, ei::EmsiRequests, "PUA,HAT");
     },
     {{1, "EMSI software: Front Door"}}, {{1, "EMSI requests: 2.12"}, {73, "PUA,HAT"}}},
    {"EmsiSoftwareWithoutBlank", 7,
     [] {
       Set(Door().ExitInfo, ei::EmsiSession, true);
       Set(Door().ExitInfo, ei::EmsiSoftware, "Mystic");
       Set(Door().ExitInfo, ei::EmsiRequests, "PUA");
     },
     {{1, "EMSI software: Mystic"}}, {{1, "EMSI requests:"}, {77, "PUA"}}},
    {"BlankPage", 8, nullptr, {}, {}},
    {"Help", 9, nullptr,
     {{1, "ALT: [C]hat [E]dit [J]Dos shell [H]angup [L]ockOut [N]extOn [Q]uit to BBS"}},
     {{1, "    [S]ecurity [O]verride Paging  \x18-Inc Time \x19-Dec Time  [F1]-[F7]=Extra Stats"}}},
};

// The titles become part of the test names, so GoogleTest needs them unique and made of letters,
// digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Layouts, StatusPages, ::testing::ValuesIn(kPageCases),
                         [](const auto& p) { return std::string(p.param.title); });

// The caller's name and place on page one are cut to fit before the line's marks: at column
// 57, or at 50 beside the EMSI mark.
TEST_F(StatusLine, TheNameAndLocationAreCutBeforeTheMarks) {
  // The name fills columns 1 to 35 and " of " 36 to 39. That leaves 40 to 57 for the place, which
  // is 18 of its 25 letters, and nothing for the speed. Beside the EMSI mark the text ends at 50,
  // so 11 letters are left.
  const std::string name(35, 'N');
  Set(Info(), ei::UserName, name);
  Set(Info(), ei::UserLocation, std::string(25, 'L'));
  ShowStatusPage(1);
  EXPECT_EQ(Row(24), Placed({{1, name}, {36, " of "}, {40, std::string(18, 'L')}, {59, "[PAGE ON]"},
                             {70, "[Line: 3]"}}));
  EXPECT_EQ(Row(25), Placed({{1, "Security: 10    Time: 30 mins"}, {70, "[F9]=Help"}}));
  Set(Info(), ei::EmsiSession, true);
  // Page one is already shown, so only its forced form, ten higher, brings the new mark onto the
  // screen.
  ShowStatusPage(11);
  EXPECT_EQ(Row(24), Placed({{1, name}, {36, " of "}, {40, std::string(11, 'L')}, {52, "[EMSI]"},
                             {59, "[PAGE ON]"}, {70, "[Line: 3]"}}));
}

TEST_F(StatusLine, PageSixIsTwoCentredLines) {
  ShowStatusPage(6);
  for (int y : {24, 25}) {
    std::string row = Row(y);
    std::size_t lead = row.find_first_not_of(' ');
    // A blank row would give npos, and the sum below would then mean nothing, so the test stops
    // here.
    ASSERT_NE(lead, std::string::npos) << "line " << y;
    // The row is trimmed at its end, so its size less the lead is the length of the text. Eleven
    // characters, for example, need 40 - 5 = 35 blanks in front and start in column 36.
    EXPECT_EQ(lead, 40 - (row.size() - lead) / 2) << row;
  }
}

TEST_F(StatusLine, ThePagingSwitchShowsOnPageOne) {
  // The file goes into the directory the simulated platform was given. The other tests write none
  // and see "[PAGE ON]".
  dir_.Write("PageStat.RA", "2\r\n");
  ShowStatusPage(1);
  // substr counts from 0, so 58 is screen column 59.
  EXPECT_EQ(Row(24).substr(58, 10), "[PAGE OFF]");
}

TEST_F(StatusLine, DrawsInTheStatusColourWithABlinkingChatRequest) {
  // Yellow 14 on blue 1 makes 0x1E for the line. The marker is drawn with the blink bit and the
  // chat colour alone, 0x80 + 12 = 0x8C, so it does not take over the line's blue background.
  Set(Door().ConfigImage, config_ra::StatusLineFore, 14);
  Set(Door().ConfigImage, config_ra::StatusLineBack, 1);
  Set(Door().ConfigImage, config_ra::ChatRequestFore, 12);
  Set(Info(), ei::WantsChat, true);
  // A colour that neither the line nor the marker uses, to show that drawing puts the door's own
  // colour back.
  TextAttr() = 0x4F;
  ShowStatusPage(1);
  EXPECT_EQ(TextAttr(), 0x4F);
  EXPECT_EQ(sim_.Console().RowText(25).substr(56, 12), "[WANTS CHAT]");
  for (int y : {24, 25}) {
    for (int x = 1; x <= 80; ++x) {
      // The marker's twelve characters cover columns 57 to 68 of the lower row; all other cells of
      // both rows must have the line's colour, blank ones included.
      bool marker = y == 25 && x >= 57 && x <= 68;
      EXPECT_EQ(sim_.Console().AttrAt(x, y), marker ? 0x8C : 0x1E) << x << "," << y;
    }
  }
}

TEST_F(StatusLine, TheDefaultColoursAreBlackOnGreyAndBlinkingGrey) {
  Set(Info(), ei::WantsChat, true);
  ShowStatusPage(1);
  EXPECT_EQ(sim_.Console().AttrAt(1, 24), 0x70);
  EXPECT_EQ(sim_.Console().AttrAt(57, 25), 0x87);
}

TEST_F(StatusLine, TheShownPageIsRedrawnOnlyInTheForcedForm) {
  ShowStatusPage(3);
  // Changed behind the page's back: the plain call leaves the old count of 3 on the screen, and
  // page 13, which is page 3 forced, brings up the 99.
  Set(Info(), ei::UserUploads, 99);
  ShowStatusPage(3);
  EXPECT_EQ(Row(24).substr(0, 22), "UpLoads: 120k, 3 files");
  ShowStatusPage(13);
  EXPECT_EQ(Row(24).substr(0, 23), "UpLoads: 120k, 99 files");
}

TEST_F(StatusLine, PagesZeroAndTwentyOneDoNothing) {
  ShowStatusPage(3);
  std::string upper = Row(24);
  for (std::uint8_t n : {0, 21, 30, 255}) {
    // With the count changed, a call that redrew page 3 by mistake would show up in the upper row.
    Set(Info(), ei::UserUploads, 99);
    ShowStatusPage(n);
    EXPECT_EQ(Page(), 3) << int{n};
    EXPECT_EQ(Row(24), upper) << int{n};
  }
}

// The first change to page ten blanks the line and gives the door all 25 rows. From then on the
// rows belong to the door, so even the forced form, 20, must not erase what it wrote there.
TEST_F(StatusLine, PageTenTwiceWritesNothingAndKeepsTheWholeScreen) {
  ShowStatusPage(2);
  ShowStatusPage(10);
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(sim_.Console().AttrAt(1, 24), 7);
  TextAttr() = 0x1F;
  // FastWrite counts from 0, so this is column 1 of row 24.
  FastWrite(0, 23, "mark");
  ShowStatusPage(20);
  EXPECT_EQ(Row(24), "mark");
  EXPECT_EQ(sim_.Console().WindowBottom(), 25);
  EXPECT_EQ(Page(), 10);
}

// With a status line the window ends at row 23. A cursor below that is moved up but keeps its
// column, so 17,25 becomes 17,23; one already inside, such as 5,12, stays put when the window
// grows again.
TEST_F(StatusLine, ACursorOnTheStatusLinesMovesUpToLine23) {
  auto& screen = sim_.Console();
  ShowStatusPage(10);
  screen.GotoXY(17, 25);
  ShowStatusPage(1);
  EXPECT_EQ(screen.WindowBottom(), 23);
  EXPECT_EQ(screen.WhereX(), 17);
  EXPECT_EQ(screen.WhereY(), 23);
  screen.GotoXY(5, 12);
  ShowStatusPage(10);
  EXPECT_EQ(screen.WindowBottom(), 25);
  EXPECT_EQ(screen.WhereX(), 5);
  EXPECT_EQ(screen.WhereY(), 12);
}

TEST_F(StatusLine, PageOneFollowsTheMinutesAndTheChatRequest) {
  ShowStatusPage(1);
  RefreshStatusLine();
  EXPECT_EQ(Door().ShownTimeLimit, 30);
  // Going from two digits to one makes the text shorter by a character. The whole-row comparison
  // would catch a leftover "s" after "9 mins".
  Set(Info(), ei::TimeLimit, 9);
  RefreshStatusLine();
  EXPECT_EQ(Row(25), Placed({{1, "Security: 10    Time: 9 mins"}, {70, "[F9]=Help"}}));
  Set(Info(), ei::WantsChat, true);
  RefreshStatusLine();
  EXPECT_EQ(sim_.Console().RowText(25).substr(56, 12), "[WANTS CHAT]");
  EXPECT_EQ(sim_.Console().AttrAt(57, 25), 0x87);
  // A request withdrawn leaves the marker until the page is drawn again.
  Set(Info(), ei::WantsChat, false);
  RefreshStatusLine();
  // The refresh has taken note of the withdrawn request even though the marker is still on the
  // screen.
  EXPECT_FALSE(Door().ShownWantsChat);
  EXPECT_EQ(sim_.Console().RowText(25).substr(56, 12), "[WANTS CHAT]");
  // The forced form draws the whole row anew, which blanks the marker's twelve columns.
  ShowStatusPage(11);
  EXPECT_EQ(sim_.Console().RowText(25).substr(56, 12), std::string(12, ' '));
}

TEST_F(StatusLine, OtherPagesAreNotRefreshed) {
  ShowStatusPage(2);
  std::string lower = Row(25);
  Set(Info(), ei::TimeLimit, 9);
  Set(Info(), ei::WantsChat, true);
  RefreshStatusLine();
  EXPECT_EQ(Row(25), lower);
  // Page two has nothing that needs refreshing by the clock, so there is no tick to wake up for.
  EXPECT_EQ(NextStatusRefreshTick(), std::nullopt);
}

TEST_F(StatusLine, PageFoursClockIsRedrawnAboutEveryMinute) {
  ShowStatusPage(4);
  // The twelve characters from column 68 on, where page four has its clock.
  auto clock = [this] { return sim_.Console().RowText(24).substr(67, 12); };
  sim_.Sleep(60 * 1000);  // 14:08:09
  RefreshStatusLine();    // the first check after the page is drawn is due at once
  EXPECT_EQ(clock(), "[Time:14:08]");
  // The tick of the last drawing is what the next one is measured from.
  std::uint32_t drawn = Door().ClockRefreshTick;
  EXPECT_EQ(drawn, sim_.TickCount());
  // The timer runs at about 18.2 ticks a second, so 1092 ticks are a minute. The clock is due when
  // more than that have gone by, hence 1093.
  EXPECT_EQ(NextStatusRefreshTick(), drawn + 1093);
  // The minute has already changed from 14:08 to 14:09, but only some 1000 ticks have passed. The
  // clock goes by ticks and not by the minute shown, so it may lag for a while.
  sim_.Sleep(55 * 1000);  // 14:09:04, less than 1092 ticks on
  RefreshStatusLine();
  EXPECT_EQ(clock(), "[Time:14:08]");
  while (sim_.TickCount() <= drawn + 1092) sim_.Sleep(55);
  RefreshStatusLine();
  EXPECT_EQ(clock(), "[Time:14:09]");
  EXPECT_EQ(sim_.Console().AttrAt(68, 24), 0x70);
}

TEST_F(StatusLine, PageFoursClockIsDueAtOnceAfterMidnight) {
  ShowStatusPage(4);
  Door().ClockRefreshTick = sim_.TickCount() + 10;  // drawn before the count restarted
  // A last drawing that lies ahead of the present count means the count has started over. Waiting
  // for that tick plus 1093 would hold the clock back, so it is due now, and the refresh stores
  // the present tick.
  EXPECT_EQ(NextStatusRefreshTick(), sim_.TickCount());
  RefreshStatusLine();
  EXPECT_EQ(Door().ClockRefreshTick, sim_.TickCount());
}

struct AgeCase {
  const char* birth;
  platform::DateTime today;
  int age;
};

// The age is the difference of the years, less one while this year's birthday is still to come: 80
// to 96 is 16, but 15 on 30 December for someone born on the 31st. Dates that are empty, not in
// the two-digit form or outside the range of months and days give 0 instead of a guess.
TEST(CallerAge, CompletedYearsOrZero) {
  const AgeCase cases[] = {
      {"12-31-80", {1996, 12, 30, 1, 12, 0, 0, 0}, 15},
      {"12-31-80", {1996, 12, 31, 2, 12, 0, 0, 0}, 16},
      {"06-15-80", {1996, 6, 14, 5, 12, 0, 0, 0}, 15},
      {"06-15-80", {1996, 7, 1, 1, 12, 0, 0, 0}, 16},
      {"01-01-96", {1996, 12, 31, 2, 12, 0, 0, 0}, 0},   // the year is not below this one
      {"05-05-99", {2001, 5, 5, 6, 12, 0, 0, 0}, 0},     // a two-digit year cannot be placed
      {"13-01-80", {1996, 12, 31, 2, 12, 0, 0, 0}, 0},
      {"00-10-80", {1996, 12, 31, 2, 12, 0, 0, 0}, 0},
      {"02-32-80", {1996, 12, 31, 2, 12, 0, 0, 0}, 0},
      {"1-5-80", {1996, 12, 31, 2, 12, 0, 0, 0}, 0},
      {"", {1996, 12, 31, 2, 12, 0, 0, 0}, 0},
  };
  testing::TempDir dir;
  platform::SimPlatform sim(dir.path().string());
  for (const AgeCase& c : cases) {
    // All cases share one platform, so each starts from a clean state before its date and birthday
    // are set.
    ResetDoorState(sim);
    sim.SetDateTime(c.today);
    Set(Door().ExitInfo, ei::UserBirthDate, c.birth);
    EXPECT_EQ(CallerAge(), c.age) << c.birth << " on " << c.today.month << "-" << c.today.day;
  }
}

// The sessions below run the kit's own start-up.

TEST(StatusLineSession, TheDropFilesPageIsDrawnAtOpening) {
  testing::DoorSession s;
  // The page is set before Install, and the test never calls ShowStatusPage: opening the session
  // alone must draw it and shorten the window to 23 rows.
  Set(s.exit_info, ei::StatusLinePage, 3);
  s.Install();
  s.Run([] {
    OpenSession();
    EXPECT_EQ(Get(Door().ExitInfo, ei::StatusLinePage), 3);
    EXPECT_EQ(Host().Console().RowText(24).substr(0, 8), "UpLoads:");
    EXPECT_EQ(Host().Console().WindowBottom(), 23);
  });
}

// At opening, 12 is not taken as the forced form of page two. The number stays in the record,
// nothing is drawn and the door has all 25 rows, until a later call for a real page draws it and
// shortens the window.
TEST(StatusLineSession, APageAboveTenDrawsNothingAndKeepsTheWholeScreen) {
  testing::DoorSession s;
  Set(s.exit_info, ei::StatusLinePage, 12);
  s.Install();
  s.Run([] {
    OpenSession();
    EXPECT_EQ(Get(Door().ExitInfo, ei::StatusLinePage), 12);
    EXPECT_EQ(Host().Console().RowText(24), std::string(80, ' '));
    EXPECT_EQ(Host().Console().WindowBottom(), 25);
    ShowStatusPage(1);
    EXPECT_EQ(Host().Console().WindowBottom(), 23);
  });
}

// F1 pressed on the local keyboard while page 3 is shown, with the page keys free or
// locked.
void PressF1(bool locked) {
  OpenSession();
  // The forced form draws page 3 whatever page the session opened with.
  ShowStatusPage(13);
  Door().StatusKeysLocked = locked;
  // A function key arrives as a zero byte and then its scan code, which for F1 is the code of ";".
  // The length has to be given, because a string built from the literal alone would end at the
  // zero.
  static_cast<platform::SimPlatform&>(Host()).TypeNow(std::string("\0;", 2));
  PollInput();
  EXPECT_TRUE(Door().LocalKeys.empty()) << "the key never reaches the door";
}

TEST(StatusLineSession, AFunctionKeyChoosesItsPage) {
  testing::DoorSession s;
  s.Install();
  s.Run([] {
    PressF1(false);
    EXPECT_EQ(Get(Door().ExitInfo, ei::StatusLinePage), 1);
    EXPECT_EQ(Host().Console().RowText(24).substr(0, 11), "Test Caller");
  });
}

// Locking keeps page 3 on the screen, and PressF1 has checked that the key is not handed to the
// door instead.
TEST(StatusLineSession, LockedFunctionKeysAreSwallowed) {
  testing::DoorSession s;
  s.Install();
  s.Run([] {
    PressF1(true);
    EXPECT_EQ(Get(Door().ExitInfo, ei::StatusLinePage), 3);
    EXPECT_EQ(Host().Console().RowText(24).substr(0, 8), "UpLoads:");
  });
}

}  // namespace
}  // namespace kovi
