// Programs the sysop starts from the door (the DOS shell key, a function-key command, a
// command in a display file) get the sysop's console, never the caller's line: with the
// console on a socket a pseudo-terminal that the viewer shows and types on, with no
// console /dev/null and the door's standard error. The real door runs on a BBS on disk
// with the caller on its standard streams or an inherited socket; the program is a probe
// that lists its descriptors, writes a marker and records what its input gives. A program
// keeping the driver, and the console in a terminal, are tested beside it.
#include "tests/app/door_with_probe.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/app/probe_report.h"
#include "tests/harness/child_signal.h"

namespace {

using namespace kovi::testing::probe_door;

struct Case {
  const char* name;
  const char* line;  // stdio or fd:3
  Console console;
  bool errors_on_line = false;  // the BBS made the caller the door's standard error too
  // Cases are listed and reported by name, not as a dump of their bytes.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class ProgramConsole : public DoorWithProbe, public ::testing::WithParamInterface<Case> {};

// The door's own line and console settings do not reach the program: a door of this kit
// run as the program would take them over.
void ExpectNoLineOrConsoleSetting(const std::string& report) {
  EXPECT_EQ(report.find("\nenv KOVI_LINE="), std::string::npos) << report;
  EXPECT_EQ(report.find("\nenv KOVI_CONSOLE="), std::string::npos) << report;
  EXPECT_EQ(report.find("\nenv KOVI_LINE_FD="), std::string::npos) << report;
}

TEST_P(ProgramConsole, NothingPassesBetweenTheCallerAndTheProgram) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  if (GetParam().console == Console::None) PutCommandInTheIntroduction();
  const pid_t door = Start(pair[1], GetParam().line, GetParam().console, GetParam().errors_on_line);
  ::close(pair[1]);
  Reader caller(pair[0]);

  if (GetParam().console == Console::None) {
    const std::string report = RunWhileTheCallerTypes(caller, "display");
    EXPECT_NE(report.find("\nread \n"), std::string::npos) << report;  // /dev/null gives nothing
    ExpectNoLineOrConsoleSetting(report);
    caller.WaitFor("Back a page");
    if (GetParam().errors_on_line) {
      ExpectOnlyStandardStreams(report, {"/dev/null"});  // not the caller's line
    } else {
      ExpectOnlyStandardStreams(report, {"/dev/null", (root_ / "stderr").string()});
      EXPECT_NE(report.find("fd 1 " + (root_ / "stderr").string()), std::string::npos) << report;
      EXPECT_NE(Errors().find("PROGRAM-MARKER-OUT"), std::string::npos);
      EXPECT_NE(Errors().find("PROGRAM-MARKER-ERR"), std::string::npos);
    }
    kovi::testing::SignalChild(door, SIGTERM);  // the BBS ends the door (no sysop key can come without a console)
  } else {
    ASSERT_TRUE(caller.WaitFor("Back a page"));
    Viewer viewer(socket_);
    ASSERT_TRUE(viewer.connected());
    ASSERT_TRUE(viewer.WaitForTag('F'));
    for (const auto& [name, key] : {std::pair<std::string, std::string>{"-", std::string("\0\x24", 2)},
                                    {"alt-f1", std::string("\0\x68", 2)}}) {
      const std::size_t before = viewer.Tags().size();
      viewer.Send(key);
      const std::string report = RunWhileTheCallerTypes(caller, name, [&] { viewer.Send("sysop-typed\r"); });
      ExpectOnlyStandardStreams(report, {"/dev/pts/"});
      EXPECT_NE(report.find("\nread sysop-typed"), std::string::npos) << report;
      ExpectNoLineOrConsoleSetting(report);
      ASSERT_TRUE(viewer.WaitForTag('S', before)) << viewer.Tags();
      // The door's screen comes back with its status line; only then does the next sysop
      // key count as one (a sysop key pressed while another one's work still ends is an
      // ordinary key).
      ASSERT_TRUE(viewer.WaitForScreen("Security:", viewer.Tags().find('S', before), [&] { caller.Drain(); }))
          << "the door's screen came back: " << viewer.Tags();
      EXPECT_NE(viewer.ProgramOutput().find("PROGRAM-MARKER-OUT"), std::string::npos) << viewer.ProgramOutput();
      EXPECT_NE(viewer.ProgramOutput().find("PROGRAM-MARKER-ERR"), std::string::npos);
    }
    viewer.Send(std::string("\0\x10", 2));  // Alt-Q
  }
  EXPECT_EQ(WaitForExit(door, caller), 0);
  caller.Drain();
  EXPECT_EQ(caller.Got().find("PROGRAM-MARKER"), std::string::npos) << caller.Got();
  const std::string report = FileText(Report());
  EXPECT_EQ(report.find("CALLER-TYPED"), std::string::npos) << report;
}

// A command in a display file while no viewer is attached to the console socket: nobody
// can type to the program, so its input ends at once (its output is still the terminal a
// viewer would see), and the session goes on.
TEST_F(DoorWithProbe, WithNoViewerTheProgramsInputEndsAtOnce) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  PutCommandInTheIntroduction();
  const pid_t door = Start(pair[1], "stdio", Console::Socket);
  ::close(pair[1]);
  Reader caller(pair[0]);
  const std::string report = RunWhileTheCallerTypes(caller, "display");
  const std::vector<std::string> fds = DescriptorLines(report);
  ASSERT_EQ(fds.size(), 3u) << report;
  EXPECT_EQ(fds[0], "fd 0 /dev/null") << report;
  EXPECT_TRUE(fds[1].starts_with("fd 1 /dev/pts/")) << report;
  EXPECT_TRUE(fds[2].starts_with("fd 2 /dev/pts/")) << report;
  EXPECT_NE(report.find("\nread \n"), std::string::npos) << report;
  EXPECT_TRUE(caller.WaitFor("Back a page")) << "the session went on";
  kovi::testing::SignalChild(door, SIGTERM);
  EXPECT_EQ(WaitForExit(door, caller), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProgramConsole,
    ::testing::Values(Case{"StdioSocketConsole", "stdio", Console::Socket}, Case{"FdSocketConsole", "fd:3", Console::Socket},
                      Case{"StdioNoConsole", "stdio", Console::None}, Case{"FdNoConsole", "fd:3", Console::None},
                      Case{"StdioNoConsoleErrorsOnTheLine", "stdio", Console::None, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
