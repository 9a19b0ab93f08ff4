// Sessions from the drop files of other BBSes, with no Remote Access installed: each file
// as a BBS writes it gives a whole session with the caller's name, security, time left and
// emulation; a missing or malformed line stops the door with a message naming the file and
// the line and exit code 5; DOOR.SYS's password never reaches the console, line or log.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "kit/output/text_output.h"
#include "kit/session/caller.h"
#include "kit/session/drop_source.h"
#include "kit/session/halt.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;
namespace fs = std::filesystem;

// A DOOR.SYS in the 52-line form as Synchronet documents it (CR LF lines), for a caller
// on the line; `security`, `minutes` and `graphics` are lines 15, 19 and 20.
std::string DoorSys(std::string security = "50", std::string minutes = "42", std::string graphics = "GR") {
  std::string lines[52] = {
      "COM1:", "38400", "8", "3", "38400", "Y", "N", "Y", "Y", "Rick Caller", "Lewisville, TX",
      "214 555-0100", "214 555-0101", "S3CR3TPW", security, "12", "12/01/26", "2520", minutes, graphics,
      "24", "N", "1,2,3", "1", "12/31/99", "7", "Z", "0", "0", "0", "9999", "01/01/70", "C:\\SBBS\\DATA\\",
      "C:\\SBBS\\DATA\\", "Sysop", "rickc", "00:00", "Y", "N", "Y", "7", "0", "12/24/26", "19:58", "19:01",
      "999", "0", "0", "0", "", "0", "0"};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct Fixture {
  const char* name;
  const char* file;  // as the BBS names it in the start directory
  std::string text;
  CallerRecord expected;
  friend void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }
};

CallerRecord Expect(std::string name, std::string alias, std::string location, std::uint16_t security,
                    std::uint16_t minutes, Emulation emulation, std::uint16_t node, std::string bbs,
                    DropSource source) {
  return CallerRecord{name, alias, location, security, minutes, emulation, node, bbs, source};
}

// What the door under test shows the caller, from the kit's typed record.
void ShowCaller() {
  OpenSession();
  const CallerRecord c = Caller();
  DoorWriteLine("Hello " + c.name + " (" + c.alias + ") of " + c.location + " on " + c.bbs_name);
  DoorWriteLine("Security " + std::to_string(c.security) + ", " + std::to_string(c.minutes_left) + " minutes left");
}

CallerRecord seen;
void RecordCaller() {
  ShowCaller();
  seen = Caller();
}

class OtherBbsSession : public ::testing::TestWithParam<Fixture> {};

TEST_P(OtherBbsSession, RunsWithTheCallerTheFileDescribes) {
  DoorSession s;  // no CONFIG.RA, no EXITINFO.BBS
  s.Sim().ConnectLine();
  DoorSession::WriteFile(s.NodeDir() / GetParam().file, GetParam().text);
  seen = {};
  EXPECT_EQ(s.Run(RecordCaller), 0) << s.Sim().DiagnosticText();
  const CallerRecord& e = GetParam().expected;
  EXPECT_EQ(seen.name, e.name);
  EXPECT_EQ(seen.alias, e.alias);
  EXPECT_EQ(seen.location, e.location);
  EXPECT_EQ(seen.security, e.security);
  EXPECT_EQ(seen.minutes_left, e.minutes_left);
  EXPECT_EQ(seen.emulation, e.emulation);
  EXPECT_EQ(seen.node, e.node);
  EXPECT_EQ(seen.bbs_name, e.bbs_name);
  EXPECT_EQ(seen.source, e.source);
  // A remote caller reads it on the line; in a local session it is on the console.
  std::string got = s.CallerGot();
  for (int y = 1; y <= 25; ++y) got += s.ScreenRow(y) + "\n";
  EXPECT_NE(got.find("Hello " + e.name), std::string::npos) << got;
  EXPECT_NE(got.find("Security " + std::to_string(e.security) + ", " + std::to_string(e.minutes_left) +
                     " minutes left"),
            std::string::npos)
      << got;
  // The clear screen of the session's start goes out in the caller's emulation.
  const bool ansi_clear = got.find("\x1b[2J") != std::string::npos;
  EXPECT_EQ(ansi_clear, e.emulation == Emulation::Ansi) << got;
  // Nothing is written back into the start directory but the file that was there.
  EXPECT_FALSE(fs::exists(s.NodeDir() / "EXITINFO.BBS"));
  EXPECT_NE(s.ReadFile(s.NodeDir() / GetParam().file).find(e.name.substr(0, 4)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, OtherBbsSession,
    ::testing::Values(
        // Magicka: telnet, its socket handle, the BBS's name and version.
        Fixture{"MagickaDoor32", "door32.sys",
                "2\r\n7\r\n38400\r\nMagicka BBS v0.15\r\n12\r\nAnna Caller\r\nanna\r\n20\r\n55\r\n1\r\n2\r\n",
                Expect("Anna Caller", "anna", "", 20, 55, Emulation::Ansi, 2, "Magicka BBS v0.15",
                       DropSource::Door32)},
        // ENiGMA½: handle -1 (the line is reached another way), LF lines.
        Fixture{"EnigmaDoor32", "DOOR32.SYS",
                "2\n-1\n115200\nENiGMA 1/2 v0.0.14-beta\n3\nBen Caller\nbenny\n30\n120\n2\n4\n",
                Expect("Ben Caller", "benny", "", 30, 120, Emulation::Avatar, 4, "ENiGMA 1/2 v0.0.14-beta",
                       DropSource::Door32)},
        Fixture{"SynchronetDoorSys", "DOOR.SYS", DoorSys(),
                Expect("Rick Caller", "rickc", "Lewisville, TX", 50, 42, Emulation::Ansi, 3, "",
                       DropSource::DoorSys)},
        Fixture{"PlainDoorSys", "Door.Sys", DoorSys("10", "5", "NG"),
                Expect("Rick Caller", "rickc", "Lewisville, TX", 10, 5, Emulation::Plain, 3, "",
                       DropSource::DoorSys)},
        // Mystic: the RBBS form, the baud line with its settings, the FOSSIL flag.
        Fixture{"MysticDorInfo", "DORINFO1.DEF",
                "Mystic Test BBS\r\nJames\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nCARL\r\nCALLER\r\n"
                "Springfield\r\n1\r\n100\r\n60\r\n-1\r\n",
                Expect("CARL CALLER", "", "Springfield", 100, 60, Emulation::Ansi, 1, "Mystic Test BBS",
                       DropSource::DorInfo)},
        Fixture{"LocalPlainDorInfo", "dorinfo1.def",
                "Local BBS\r\nA\r\nSysop\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\nDora\r\n\r\nHere\r\n0\r\n5\r\n0\r\n",
                Expect("Dora", "", "Here", 5, 1, Emulation::Plain, 1, "Local BBS", DropSource::DorInfo)}));

struct Malformed {
  const char* name;
  const char* file;
  std::string text;
  std::string message;  // what the sysop is told after the file's path
  friend void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }
};

class MalformedDropFile : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedDropFile, NamesTheFileAndTheLineAndStops) {
  DoorSession s;
  s.Sim().ConnectLine();
  DoorSession::WriteFile(s.NodeDir() / GetParam().file, GetParam().text);
  EXPECT_EQ(s.Run(ShowCaller), failure::kFileAccessDenied);
  const std::string shown = s.Sim().DiagnosticText();
  EXPECT_NE(shown.find("\xFE " + (s.NodeDir() / GetParam().file).string() + " " + GetParam().message + "\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(s.CallerGot().find("Hello"), std::string::npos);
  EXPECT_EQ(Door().SessionEndRuns, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedDropFile,
    ::testing::Values(
        Malformed{"Door32Short", "DOOR32.SYS", "2\r\n7\r\n38400\r\nBBS\r\n1\r\nAnna\r\nanna\r\n20\r\n",
                  "line 9: time left is missing: the file ends after line 8"},
        Malformed{"Door32Emulation", "DOOR32.SYS", "0\r\n0\r\n0\r\nBBS\r\n1\r\nAnna\r\nanna\r\n20\r\n9\r\n7\r\n1\r\n",
                  "line 10: emulation \"7\" is not 0 (ASCII), 1 (ANSI), 2 (AVATAR), 3 (RIP) or 4 (MaxGfx)"},
        Malformed{"Door32NoName", "DOOR32.SYS", "0\r\n0\r\n0\r\nBBS\r\n1\r\n\r\nanna\r\n20\r\n9\r\n1\r\n1\r\n",
                  "line 6: the caller's name is empty"},
        Malformed{"DoorSysSecurity", "DOOR.SYS", DoorSys("x"),
                  "line 15: security level \"x\" is not a number"},
        Malformed{"DoorSysMinutes", "DOOR.SYS", DoorSys("10", "70000"),
                  "line 19: time left \"70000\" is out of range (0 to 65535)"},
        Malformed{"DoorSysGraphics", "DOOR.SYS", DoorSys("10", "5", "RIP"),
                  "line 20: graphics mode \"RIP\" is not GR, NG or 7E"},
        Malformed{"DorInfoSecurity", "DORINFO1.DEF",
                  "BBS\r\nA\r\nB\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nC\r\nD\r\nE\r\n1\r\nten\r\n60\r\n",
                  "line 11: security level \"ten\" is not a number"},
        Malformed{"DorInfoPort", "DORINFO1.DEF",
                  "BBS\r\nA\r\nB\r\nTTY1\r\n38400 BAUD,N,8,1\r\n0\r\nC\r\nD\r\nE\r\n1\r\n10\r\n60\r\n",
                  "line 4: comm port \"TTY1\" is not COM0 (local) or COMn"},
        // Named as it is spelt on disk.
        Malformed{"DorInfoLowerCase", "dorinfo1.def", "BBS\r\nA\r\nB\r\nCOM1\r\nfast\r\n",
                  "line 5: baud rate \"fast\" is not a number"}));

// The password line is read past, never shown, sent or logged, even when the file is bad.
TEST(DoorSysPassword, NeverReachesTheConsoleTheLineOrTheLog) {
  for (const std::string& security : {std::string("50"), std::string("bad")}) {
    DoorSession s;
    s.Sim().ConnectLine();
    DoorSession::WriteFile(s.NodeDir() / "DOOR.SYS", DoorSys(security));
    struct Door {
      static void Run() {
        ShowCaller();
        for (int n = 1; n <= 30; ++n) DoorWriteLine(std::to_string(n));
      }
    };
    s.Run(Door::Run);
    std::string screen;
    for (int y = 1; y <= 25; ++y) screen += s.ScreenRow(y) + "\n";
    EXPECT_EQ(s.CallerGot().find("S3CR3TPW"), std::string::npos);
    EXPECT_EQ(screen.find("S3CR3TPW"), std::string::npos);
    EXPECT_EQ(s.Sim().DiagnosticText().find("S3CR3TPW"), std::string::npos);
    for (const auto& entry : fs::recursive_directory_iterator(s.Root())) {
      if (!entry.is_regular_file() || entry.path().filename() == "DOOR.SYS") continue;
      EXPECT_EQ(DoorSession::ReadFile(entry.path()).find("S3CR3TPW"), std::string::npos) << entry.path();
    }
  }
}

// KOVI_DROP_FILE takes one source only; a value that is none of them is a setting error.
TEST(DropFileSetting, ForcesOneSourceAndRefusesOthers) {
  {
    DoorSession s;
    DoorSession::WriteFile(s.NodeDir() / "DOOR32.SYS",
                           "0\r\n0\r\n0\r\nBBS\r\n1\r\nAnna\r\nanna\r\n20\r\n9\r\n1\r\n1\r\n");
    s.Sim().SetEnv("KOVI_DROP_FILE", "dorinfo");
    EXPECT_EQ(s.Run(ShowCaller), failure::kFileAccessDenied);
    EXPECT_NE(s.Sim().DiagnosticText().find("\xFE Error opening DORINFO1.DEF!\n"), std::string::npos)
        << s.Sim().DiagnosticText();
  }
  {
    DoorSession s;
    DoorSession::WriteFile(s.NodeDir() / "DOOR32.SYS",
                           "0\r\n0\r\n0\r\nBBS\r\n1\r\nAnna\r\nanna\r\n20\r\n9\r\n1\r\n1\r\n");
    s.Sim().SetEnv("KOVI_DROP_FILE", "wildcat");
    EXPECT_EQ(s.Run(ShowCaller), 0);
    EXPECT_NE(s.Sim().DiagnosticText().find(
                  "KOVI_DROP_FILE: \"wildcat\" is not valid; expected ra, door32, doorsys or dorinfo\n"),
              std::string::npos)
        << s.Sim().DiagnosticText();
    EXPECT_FALSE(Door().SessionOpen);
  }
  {
    // Remote Access found comes first, whatever else lies in the start directory.
    DoorSession s;
    s.Install();
    DoorSession::WriteFile(s.NodeDir() / "DOOR32.SYS",
                           "0\r\n0\r\n0\r\nBBS\r\n1\r\nAnna\r\nanna\r\n20\r\n9\r\n1\r\n1\r\n");
    seen = {};
    EXPECT_EQ(s.Run(RecordCaller), 0);
    EXPECT_EQ(seen.source, DropSource::RemoteAccess);
    EXPECT_EQ(seen.name, "Test Caller");
  }
}

}  // namespace
}  // namespace kovi
