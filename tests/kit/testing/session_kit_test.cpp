// The testing kit as a door author uses it: <kovi/testing.h> and the public headers only.
// A session from each kind of drop file and from a Remote Access node gives the door the
// caller it describes; a script of keys reaches the door as the keys it names, from the
// caller's terminal and from the sysop's keyboard; the simulated clock ends a session
// when the caller's time is up; a hang-up stops even a door that swallows the stop.
#include <gtest/gtest.h>

#include <kovi/kovi.h>
#include <kovi/testing.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

namespace kt = kovi::testing;

const char* EmulationName(kovi::Emulation e) {
  switch (e) {
    case kovi::Emulation::Plain: return "plain";
    case kovi::Emulation::Ansi: return "ANSI";
    case kovi::Emulation::Avatar: return "AVATAR";
  }
  return "?";
}

// The door under test: says who the kit says the caller is, one field a line.
void ShowCaller() {
  kovi::OpenSession();
  const kovi::CallerRecord c = kovi::Caller();
  kovi::DoorWriteLine("name=" + c.name);
  kovi::DoorWriteLine("alias=" + c.alias);
  kovi::DoorWriteLine("location=" + c.location);
  kovi::DoorWriteLine("security=" + std::to_string(c.security));
  kovi::DoorWriteLine("minutes=" + std::to_string(c.minutes_left));
  kovi::DoorWriteLine("emulation=" + std::string(EmulationName(c.emulation)));
  kovi::DoorWriteLine("node=" + std::to_string(c.node));
  kovi::DoorWriteLine("bbs=" + c.bbs_name);
}

struct SourceCase {
  const char* label;
  kt::Source source;
  kt::CallerInfo caller;
  std::string expected;  // the lines ShowCaller writes
  friend void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.label; }
};

class SessionFromSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SessionFromSource, GivesTheDoorTheCallerItDescribes) {
  const SourceCase& c = GetParam();
  kt::Session s(c.source, c.caller);
  EXPECT_EQ(s.Run(ShowCaller), 0) << s.Diagnostics();
  EXPECT_TRUE(s.Exists(s.DropFile()));
  // A remote caller reads it on the line; in a local session it is on the console only.
  const std::string seen = c.caller.remote ? s.CallerText() : s.Screen() + "\n";
  EXPECT_NE(seen.find(c.expected), std::string::npos) << seen;
  EXPECT_EQ(s.CallerBytes().empty(), !c.caller.remote);
  // The screen is cleared in the caller's emulation.
  if (c.caller.remote) {
    EXPECT_EQ(s.CallerBytes().find("\x1b[2J") != std::string::npos, c.caller.terminal == kt::Terminal::Ansi)
        << s.CallerBytes();
  }
  // The console shows the session too, whoever the caller is.
  EXPECT_NE(s.Screen().find("name=" + c.caller.name), std::string::npos) << s.Screen();
}

kt::CallerInfo Caller(std::string name, std::uint16_t security, std::uint16_t minutes, kt::Terminal terminal,
                      std::uint16_t node = 1, bool remote = true) {
  kt::CallerInfo c;
  c.name = std::move(name);
  c.alias = "ann";
  c.location = "Leeds";
  c.security = security;
  c.minutes_left = minutes;
  c.terminal = terminal;
  c.node = node;
  c.bbs_name = "Kovi Test Board";
  c.remote = remote;
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SessionFromSource,
    ::testing::Values(
        SourceCase{"Door32Ansi", kt::Source::Door32, Caller("Ann Smith", 20, 45, kt::Terminal::Ansi, 3),
                   "name=Ann Smith\nalias=ann\nlocation=\nsecurity=20\nminutes=45\nemulation=ANSI\nnode=3\n"
                   "bbs=Kovi Test Board\n"},
        SourceCase{"Door32Avatar", kt::Source::Door32, Caller("Ann Smith", 20, 45, kt::Terminal::Avatar, 2),
                   "name=Ann Smith\nalias=ann\nlocation=\nsecurity=20\nminutes=45\nemulation=AVATAR\nnode=2\n"},
        SourceCase{"Door32Local", kt::Source::Door32, Caller("Sam Sysop", 255, 60, kt::Terminal::Ansi, 1, false),
                   "name=Sam Sysop\nalias=ann\nlocation=\nsecurity=255\nminutes=60\n"},
        SourceCase{"DoorSysAnsi", kt::Source::DoorSys, Caller("Bob Jones", 50, 12, kt::Terminal::Ansi, 4),
                   "name=Bob Jones\nalias=ann\nlocation=Leeds\nsecurity=50\nminutes=12\nemulation=ANSI\nnode=4\n"
                   "bbs=\n"},
        SourceCase{"DoorSysPlain", kt::Source::DoorSys, Caller("Bob Jones", 5, 1, kt::Terminal::Plain),
                   "name=Bob Jones\nalias=ann\nlocation=Leeds\nsecurity=5\nminutes=1\nemulation=plain\n"},
        SourceCase{"DorInfoAnsi", kt::Source::DorInfo, Caller("Cy Young", 100, 90, kt::Terminal::Ansi),
                   "name=Cy Young\nalias=\nlocation=Leeds\nsecurity=100\nminutes=90\nemulation=ANSI\nnode=1\n"
                   "bbs=Kovi Test Board\n"},
        SourceCase{"DorInfoOneName", kt::Source::DorInfo, Caller("Cher", 10, 30, kt::Terminal::Plain),
                   "name=Cher\nalias=\nlocation=Leeds\nsecurity=10\nminutes=30\nemulation=plain\n"},
        SourceCase{"RemoteAccessAnsi", kt::Source::RemoteAccess, Caller("Dee Dee", 30, 25, kt::Terminal::Ansi),
                   "name=Dee Dee\nalias=ann\nlocation=Leeds\nsecurity=30\nminutes=25\nemulation=ANSI\nnode=1\nbbs=\n"},
        SourceCase{"RemoteAccessLocal", kt::Source::RemoteAccess,
                   Caller("Dee Dee", 30, 25, kt::Terminal::Plain, 1, false),
                   "name=Dee Dee\nalias=ann\nlocation=Leeds\nsecurity=30\nminutes=25\n"}),
    [](const ::testing::TestParamInfo<SourceCase>& p) { return std::string(p.param.label); });

// The door under test: names each key it reads until 'q'.
void NameKeys() {
  kovi::OpenSession();
  for (;;) {
    const kovi::Key key = kovi::ReadKey();
    if (key == 'q') return;
    if (key.Name() == kovi::KeyName::None) {
      kovi::DoorWriteLine("char " + std::to_string(key.Character()));
    } else {
      kovi::DoorWriteLine("key " + std::to_string(static_cast<int>(key.Name())) + " scan " +
                          std::to_string(key.scan()));
    }
  }
}

std::string Named(kovi::KeyName name, int scan) {
  return "key " + std::to_string(static_cast<int>(name)) + " scan " + std::to_string(scan) + "\n";
}

struct KeyCase {
  kovi::KeyName name;
  int scan;  // the PC scan code the door reads it with; 0 for a character
};

const std::vector<KeyCase> kCursorAndEditKeys = {
    {kovi::KeyName::Up, 72},      {kovi::KeyName::Down, 80},     {kovi::KeyName::Left, 75},
    {kovi::KeyName::Right, 77},   {kovi::KeyName::Home, 71},     {kovi::KeyName::End, 79},
    {kovi::KeyName::PgUp, 73},    {kovi::KeyName::PgDn, 81},     {kovi::KeyName::Insert, 82},
    {kovi::KeyName::Delete, 83},  {kovi::KeyName::CtrlLeft, 115}, {kovi::KeyName::CtrlRight, 116},
    {kovi::KeyName::Enter, 0},    {kovi::KeyName::Backspace, 0}, {kovi::KeyName::Tab, 0},
};

// The caller's terminal sends each key as terminals do (ESC "[A", Ctrl-R, ...); the door
// reads the key the script named, in order, mixed with plain characters.
TEST(KeyScript, TheCallersKeysReachTheDoorByName) {
  kt::Session s;
  std::string expected;
  for (const KeyCase& k : kCursorAndEditKeys) {
    s.Press(k.name, 200);
    expected += Named(k.name, k.scan);
  }
  for (kovi::KeyName f : {kovi::KeyName::F1, kovi::KeyName::F10}) s.Press(f, 200);
  expected += Named(kovi::KeyName::F1, 59) + Named(kovi::KeyName::F10, 68);
  s.Press(kovi::KeyName::Esc, 200);
  s.Wait(500);  // a lone ESC is the Esc key once nothing has followed it for a while
  expected += Named(kovi::KeyName::Esc, 0);
  s.Type("xY");
  s.Press(kovi::Key::Char('z'));
  expected += "char 120\nchar 89\nchar 122\n";
  s.Type("q", 200);
  EXPECT_EQ(s.Run(NameKeys), 0) << s.Diagnostics();
  EXPECT_FALSE(s.ScriptPlayedOut());
  const std::string got = s.CallerText();
  EXPECT_NE(got.find(expected), std::string::npos) << got;
}

// The sysop's keys at the console reach the door as the same keys (the cursor keys too:
// they are not time keys unless the door asks), and a sysop key the kit acts on does.
TEST(KeyScript, TheSysopsKeysReachTheDoorOrTheKit) {
  {
    kt::Session s;
    std::string expected;
    for (const KeyCase& k : kCursorAndEditKeys) {
      s.SysopPress(k.name, 200);
      expected += Named(k.name, k.scan);
    }
    s.SysopTypes("ab", 200);
    expected += "char 97\nchar 98\n";
    s.SysopPress(kovi::Key::Char('q'), 200);
    EXPECT_EQ(s.Run(NameKeys), 0) << s.Diagnostics();
    EXPECT_NE(s.CallerText().find(expected), std::string::npos) << s.CallerText();
    EXPECT_NE(s.Screen().find("key " + std::to_string(static_cast<int>(kovi::KeyName::Up)) + " scan 72"),
              std::string::npos)
        << s.Screen();
  }
  {
    // Alt-H: the sysop hangs up on the caller. The door reads nothing more.
    kt::Session s;
    s.SysopPress(kovi::Key::Extended(35), 500);
    s.Type("x", 500);
    EXPECT_EQ(s.Run(NameKeys), 0) << s.Diagnostics();
    EXPECT_EQ(s.CallerText().find("char 120"), std::string::npos) << s.CallerText();
    EXPECT_FALSE(s.ScriptPlayedOut());
  }
}

// The door under test: waits for keys it ignores, for as long as the session lasts.
void WaitForever() {
  kovi::OpenSession();
  kovi::DoorWriteLine("waiting");
  for (;;) kovi::ReadKey();
}

// The simulated clock moves as the script says: a caller with two minutes left is sent
// off when they are up, however long the script would go on, and no real time passes.
TEST(Clock, EndsTheSessionWhenTheCallersTimeIsUp) {
  for (kt::Source source : {kt::Source::Door32, kt::Source::RemoteAccess}) {
    kt::CallerInfo caller;
    caller.minutes_left = 2;
    kt::Session s(source, caller);
    s.Wait(10 * 60 * 1000);
    EXPECT_EQ(s.Run(WaitForever), 0) << s.Diagnostics();
    // Two of the kit's minutes (1092 timer ticks each): a little under 120 s.
    EXPECT_GE(s.ElapsedMs(), 119 * 1000u);
    EXPECT_LT(s.ElapsedMs(), 121 * 1000u);
    EXPECT_FALSE(s.ScriptPlayedOut());
  }
}

// A caller who hangs up stops the door, even one that catches everything and goes on:
// the next kit call stops it again, and the log says "Carrier lost." once.
void SwallowEverything() {
  kovi::OpenSession();
  for (int i = 0; i < 1000; ++i) {
    try {
      kovi::ReadKey();
      kovi::DoorWriteLine("read a key");
    } catch (...) {
    }
  }
  kovi::DoorWriteLine("ran on after the caller left");
}

TEST(CarrierLoss, StopsTheDoorEvenWhenItSwallowsTheStop) {
  for (kt::Source source : {kt::Source::Door32, kt::Source::DoorSys, kt::Source::RemoteAccess}) {
    kt::Session s(source);
    s.Type("a", 1000);
    s.HangUp(1000);
    s.Type("b", 1000);
    EXPECT_EQ(s.Run(SwallowEverything), 0) << s.Diagnostics();
    const std::string text = s.CallerText();
    EXPECT_NE(text.find("read a key"), std::string::npos) << text;
    EXPECT_EQ(text.find("ran on after"), std::string::npos) << text;
    EXPECT_EQ(s.Screen().find("ran on after"), std::string::npos) << s.Screen();
    const std::string log = s.Log();
    const std::size_t lost = log.find("Carrier lost.");
    EXPECT_NE(lost, std::string::npos) << log;
    EXPECT_EQ(log.find("Carrier lost.", lost + 1), std::string::npos) << log;
    EXPECT_LT(s.ElapsedMs(), 10 * 1000u);
  }
}

// The BBS's SIGTERM ends the session with 0; a script that runs out ends it the same
// way, and says so.
TEST(ScriptEnd, TheBbsOrTheEndOfTheScriptEndsTheSession) {
  {
    kt::Session s;
    s.Terminate(1000);
    s.Type("x", 1000);
    EXPECT_EQ(s.Run(NameKeys), 0);
    EXPECT_FALSE(s.ScriptPlayedOut());
    EXPECT_EQ(s.CallerText().find("char 120"), std::string::npos);
  }
  {
    kt::Session s;
    s.Type("x", 1000);
    EXPECT_EQ(s.Run(NameKeys), 0);
    EXPECT_TRUE(s.ScriptPlayedOut());
    EXPECT_NE(s.CallerText().find("char 120"), std::string::npos);
    // A simulated minute after the last key, long before the caller's 30 minutes.
    EXPECT_GE(s.ElapsedMs(), 61 * 1000u);
    EXPECT_LT(s.ElapsedMs(), 62 * 1000u);
  }
}

// A drop file as the test gives it: a malformed one stops the door with its message.
TEST(DropFileText, AMalformedFileStopsTheDoorWithItsMessage) {
  kt::Session s(kt::Source::Door32);
  s.SetDropFileText("2\r\n0\r\n38400\r\nBBS\r\n1\r\nAnn\r\nann\r\n20\r\n");
  EXPECT_EQ(s.Run(ShowCaller), 5);
  EXPECT_NE(s.Diagnostics().find("DOOR32.SYS line 9: time left is missing"), std::string::npos) << s.Diagnostics();
  EXPECT_EQ(s.CallerText().find("name="), std::string::npos);
}

// The door's files: the door writes in its folder, the test reads it there, and what the
// test put there before the run the door finds.
void CopyGreeting() {
  kovi::OpenSession();
  const std::string dir(kovi::DoorDirectory().view());
  kovi::DisplayFile(dir + "HELLO.ASC", "", false);
  platform::OpenResult made = kovi::Host().Files().OpenAppend(dir + "SEEN.TXT", true);
  if (made.ok()) {
    made.file.Write(kovi::Caller().name + "\r\n");
    made.file.Close();
  }
}

TEST(Files, TheTestAndTheDoorShareTheDoorsFolder) {
  kt::CallerInfo caller;
  caller.name = "Eve Adams";
  kt::Session s(kt::Source::DorInfo, caller);
  s.WriteFile(s.DoorDir() / "HELLO.ASC", "Hello from the door's folder\r\n");
  s.WriteFile(s.DoorDir() / "SEEN.TXT", "Earlier Caller\r\n");
  EXPECT_EQ(s.Run(CopyGreeting), 0) << s.Diagnostics();
  EXPECT_NE(s.CallerText().find("Hello from the door's folder"), std::string::npos) << s.CallerText();
  EXPECT_EQ(s.ReadFile(s.DoorDir() / "SEEN.TXT"), "Earlier Caller\r\nEve Adams\r\n");
  EXPECT_EQ(s.ReadFile("DOORS/DOOR/SEEN.TXT"), s.ReadFile(s.DoorDir() / "SEEN.TXT"));
}

// The caller's bytes as text.
TEST(PlainText, TakesOutEscapeSequencesAndCarriageReturns) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain\r\n", "plain\n"},
      {"\x1b[2J\x1b[1;1Hhome", "home"},
      {"\x1b[0;1;33mYellow\x1b[0m text", "Yellow text"},
      {"a\x1b" "7b\x1b[?25lc", "abc"},
      {"cut \x1b[1;", "cut "},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(kt::PlainText(bytes), text) << bytes;
}

}  // namespace
