// Whole sessions of the last-callers door on the kit's testing kit: the caller's call is
// added to the list and shown first, the pages turn with the named keys, the list keeps
// its last fifty calls, a list another program keeps locked is left as it was, and the
// door runs from each kind of drop file with the caller the BBS described.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <kovi/testing.h>

#include <ostream>
#include <string>
#include <vector>

#include "calls.h"
#include "door.h"

namespace {

namespace kt = kovi::testing;
using kovi::KeyName;

kt::CallerInfo Ann() {
  kt::CallerInfo c;
  c.name = "Ann Smith";
  c.location = "Leeds";
  c.node = 2;
  c.bbs_name = "Kovi Board";
  return c;
}

std::string Calls(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "01-02-96 09:00|1|Caller " + std::to_string(i) + "|Town " + std::to_string(i) + "\r\n";
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(LastCallers, TheFirstCallerIsAddedAndShown) {
  kt::Session s(kt::Source::Door32, Ann());
  s.SetStartTime({2026, 12, 24, 19, 58});
  s.Press(KeyName::Enter, 500);
  EXPECT_EQ(s.Run(lastcallers::RunLastCallers), 0) << s.Diagnostics();
  EXPECT_FALSE(s.ScriptPlayedOut());
  // DOOR32.SYS names no location.
  EXPECT_EQ(s.ReadFile(s.DoorDir() / "LASTCALL.TXT"), "12-24-26 19:58|2|Ann Smith|\r\n");
  const std::string text = s.CallerText();
  EXPECT_NE(text.find("Last callers of Kovi Board"), std::string::npos) << text;
  EXPECT_NE(text.find("You are the first caller here."), std::string::npos) << text;
  EXPECT_NE(text.find("12-24-26 19:58  2     Ann Smith                  -"), std::string::npos) << text;
  EXPECT_NE(text.find("Thanks for calling, Ann Smith!"), std::string::npos) << text;
  // The title in yellow on blue, the caller's own call in light green.
  EXPECT_NE(s.CallerBytes().find("\x1b[1;33m\x1b[44m Last callers"), std::string::npos) << s.CallerBytes();
  EXPECT_NE(s.CallerBytes().find("\x1b[1;32mAnn Smith"), std::string::npos) << s.CallerBytes();
  EXPECT_NE(s.Log().find("Added to the last callers"), std::string::npos) << s.Log();
}

struct PageCase {
  const char* label;
  std::vector<KeyName> keys;  // pressed before Enter
  const char* page;           // the page the local screen shows at the end
  const char* first;          // the newest call on it
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.label; }
};

class Pages : public ::testing::TestWithParam<PageCase> {};

// 24 calls in the list and this caller's: three pages, newest first.
TEST_P(Pages, TurnWithTheNamedKeys) {
  kt::Session s(kt::Source::Door32, Ann());
  s.WriteFile(s.DoorDir() / "LASTCALL.TXT", Calls(1, 24));
  for (KeyName key : GetParam().keys) s.Press(key, 300);
  s.Press(KeyName::Esc, 300);
  s.Wait(500);
  EXPECT_EQ(s.Run(lastcallers::RunLastCallers), 0) << s.Diagnostics();
  EXPECT_FALSE(s.ScriptPlayedOut());
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find(GetParam().page), std::string::npos) << screen;
  EXPECT_NE(screen.find(GetParam().first), std::string::npos) << screen;
  EXPECT_NE(screen.find("Thanks for calling, Ann Smith!"), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Pages,
    ::testing::Values(PageCase{"None", {}, "page 1/3", "Ann Smith"},
                      PageCase{"PgDn", {KeyName::PgDn}, "page 2/3", "Caller 15 "},
                      PageCase{"DownTwice", {KeyName::Down, KeyName::Down}, "page 3/3", "Caller 5 "},
                      PageCase{"PastTheEnd", {KeyName::End, KeyName::Right, KeyName::PgDn}, "page 3/3", "Caller 5 "},
                      PageCase{"BackUp", {KeyName::End, KeyName::PgUp}, "page 2/3", "Caller 15 "},
                      PageCase{"BeforeTheStart", {KeyName::Up, KeyName::Left}, "page 1/3", "Ann Smith"},
                      PageCase{"Home", {KeyName::End, KeyName::Home}, "page 1/3", "Ann Smith"}),
    [](const ::testing::TestParamInfo<PageCase>& p) { return std::string(p.param.label); });

// The list keeps the last fifty calls: the oldest goes as this one comes.
TEST(LastCallers, TheListKeepsItsLastFiftyCalls) {
  kt::Session s(kt::Source::Door32, Ann());
  s.WriteFile(s.DoorDir() / "LASTCALL.TXT", Calls(1, 50));
  s.Type("q", 500);
  EXPECT_EQ(s.Run(lastcallers::RunLastCallers), 0) << s.Diagnostics();
  const std::vector<std::string> lines = Lines(s.ReadFile(s.DoorDir() / "LASTCALL.TXT"));
  ASSERT_EQ(lines.size(), lastcallers::kKeptCalls);
  EXPECT_EQ(lines.front(), "01-02-96 09:00|1|Caller 2|Town 2");
  EXPECT_EQ(lines[48], "01-02-96 09:00|1|Caller 50|Town 50");
  EXPECT_EQ(lines.back(), "03-05-96 10:00|2|Ann Smith|");
}

// Another program holds the list with a lock of its own: the door waits a little, shows
// the list as it is, tells the caller, and leaves the file as it was.
TEST(LastCallers, AListHeldByAnotherNodeIsLeftAsItWas) {
  kt::Session s(kt::Source::Door32, Ann());
  s.WriteFile(s.DoorDir() / "LASTCALL.TXT", Calls(1, 3));
  const int held = ::open((s.DoorDir() / "LASTCALL.TXT").c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_TRUE(held >= 0 && ::fcntl(held, F_OFD_SETLK, &lock) == 0);
  s.Press(KeyName::Enter, 500);
  EXPECT_EQ(s.Run(lastcallers::RunLastCallers), 0) << s.Diagnostics();
  ::close(held);
  EXPECT_EQ(s.ReadFile(s.DoorDir() / "LASTCALL.TXT"), Calls(1, 3));
  const std::string text = s.CallerText();
  EXPECT_NE(text.find("The list of callers is busy"), std::string::npos) << text;
  EXPECT_EQ(text.find("You are the first caller here."), std::string::npos) << text;
  EXPECT_NE(s.Log().find("The last callers list could not be written"), std::string::npos) << s.Log();
}

// A caller's name is shown as it is, never taken for display codes, and written so that
// it cannot break the list's lines; lines that are not calls are dropped.
TEST(LastCallers, ANameIsShownAsTypedAndKeptInOneField) {
  kt::CallerInfo caller = Ann();
  caller.name = "Bob `f12:|Pipe";
  kt::Session s(kt::Source::DoorSys, caller);
  s.WriteFile(s.DoorDir() / "LASTCALL.TXT", "not a call\r\n01-02-96 09:00|x|Caller|\r\n" + Calls(1, 1));
  s.Press(KeyName::Enter, 500);
  EXPECT_EQ(s.Run(lastcallers::RunLastCallers), 0) << s.Diagnostics();
  EXPECT_EQ(s.ReadFile(s.DoorDir() / "LASTCALL.TXT"), Calls(1, 1) + "03-05-96 10:00|2|Bob `f12: Pipe|Leeds\r\n");
  // On the list's row and in the goodbye, both.
  EXPECT_NE(s.CallerText().find("2     Bob `f12:|Pipe      "), std::string::npos) << s.CallerText();
  EXPECT_NE(s.CallerText().find("Thanks for calling, Bob `f12:|Pipe!"), std::string::npos) << s.CallerText();
}

struct SourceCase {
  const char* label;
  kt::Source source;
  const char* row;  // the caller's row on the list
  friend void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.label; }
};

class FromEachDropFile : public ::testing::TestWithParam<SourceCase> {};

TEST_P(FromEachDropFile, ListsTheCallerTheBbsDescribed) {
  kt::Session s(GetParam().source, Ann());
  s.Press(KeyName::Enter, 500);
  EXPECT_EQ(s.Run(lastcallers::RunLastCallers), 0) << s.Diagnostics();
  EXPECT_NE(s.CallerText().find(GetParam().row), std::string::npos) << s.CallerText();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, FromEachDropFile,
    ::testing::Values(SourceCase{"Door32", kt::Source::Door32, "2     Ann Smith                  -"},
                      SourceCase{"DoorSys", kt::Source::DoorSys, "2     Ann Smith                  Leeds"},
                      SourceCase{"DorInfo", kt::Source::DorInfo, "1     Ann Smith                  Leeds"},
                      SourceCase{"RemoteAccess", kt::Source::RemoteAccess, "1     Ann Smith                  Leeds"}),
    [](const ::testing::TestParamInfo<SourceCase>& p) { return std::string(p.param.label); });

// A caller who hangs up while reading the list ends the door; the call is on the list.
TEST(LastCallers, ACallerWhoHangsUpIsStillOnTheList) {
  kt::Session s(kt::Source::Door32, Ann());
  s.HangUp(2000);
  EXPECT_EQ(s.Run(lastcallers::RunLastCallers), 0) << s.Diagnostics();
  EXPECT_EQ(s.ReadFile(s.DoorDir() / "LASTCALL.TXT"), "03-05-96 10:00|2|Ann Smith|\r\n");
  EXPECT_NE(s.Log().find("Carrier lost."), std::string::npos) << s.Log();
  EXPECT_EQ(s.CallerText().find("Thanks for calling"), std::string::npos);
}

// The list's lines, read back.
TEST(CallLines, ReadBackAsWritten) {
  const lastcallers::Call call{"12-24-26 19:58", 7, "Ann Smith", "Leeds"};
  EXPECT_EQ(lastcallers::CallLine(call), "12-24-26 19:58|7|Ann Smith|Leeds");
  EXPECT_EQ(lastcallers::ParseCall(lastcallers::CallLine(call)), call);
  for (const char* bad : {"", "a|1|b", "a|1|b|c|d", "a||b|c", "a|1||c", "a|70000|b|c", "a|-1|b|c"})
    EXPECT_EQ(lastcallers::ParseCall(bad), std::nullopt) << bad;
}

}  // namespace
