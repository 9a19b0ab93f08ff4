// Programs the sysop starts from the door in the other set-ups: a command keeping the
// driver active has the caller's line as descriptors 3 and 4 beside the console's
// standard streams, and with the door's console in a terminal, or the sysop on
// kovi-view in one, the program has that terminal. The real door runs on a BBS on disk;
// the program is a probe that lists its descriptors, writes a marker and records what its
// input gives. The console on a socket and no console are tested beside it.
#include "tests/app/door_with_probe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/probe_report.h"
#include "tests/harness/shell_word.h"

namespace {

using namespace kovi::testing::probe_door;

// A command with "*H" (the driver kept active) reaches the caller, and only through the
// line's descriptors: here a BBS that hands the caller over on two pipes, so 3 reads from
// the caller and 4 writes to the caller. Its standard streams are still the console's.
TEST_F(DoorWithProbe, AProgramKeepingTheDriverHasTheLineAsThreeAndFour) {
  int to_door[2];
  int from_door[2];
  ASSERT_EQ(::pipe2(to_door, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(from_door, O_CLOEXEC), 0);
  const pid_t door = Start(to_door[0], from_door[1], "stdio", Console::Socket);
  ::close(to_door[0]);
  ::close(from_door[1]);
  Reader caller(from_door[0]);
  Reader caller_keys(to_door[1]);
  ASSERT_TRUE(caller.WaitFor("Back a page"));
  Viewer viewer(socket_);
  ASSERT_TRUE(viewer.connected());
  ASSERT_TRUE(viewer.WaitForTag('F'));
  viewer.Send(std::string("\0\x69", 2));  // Alt-F2
  const std::string report = RunWhileTheCallerTypes(caller, "alt-f2", [&] { viewer.Send("sysop-typed\r"); }, &caller_keys);
  const std::vector<std::string> fds = DescriptorLines(report);
  ASSERT_EQ(fds.size(), 5u) << report;
  for (int fd = 0; fd < 3; ++fd) EXPECT_TRUE(fds[static_cast<std::size_t>(fd)].starts_with("fd " + std::to_string(fd) + " /dev/pts/")) << report;
  EXPECT_TRUE(fds[3].starts_with("fd 3 pipe:")) << report;
  EXPECT_TRUE(fds[4].starts_with("fd 4 pipe:")) << report;
  EXPECT_NE(report.find("\nline 3 4\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\nenv KOVI_LINE_FD=3\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\nenv KOVI_LINE_OUT_FD=4\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("\nenv KOVI_LINE="), std::string::npos) << report;
  EXPECT_EQ(report.find("\nenv KOVI_CONSOLE="), std::string::npos) << report;
  EXPECT_NE(report.find("\nread sysop-typed"), std::string::npos) << report;
  EXPECT_TRUE(caller.WaitFor("LINE-MARKER"));
  ASSERT_TRUE(viewer.WaitForTag('S')) << viewer.Tags();
  ASSERT_TRUE(viewer.WaitForScreen("Security:", viewer.Tags().find('S'), [&] { caller.Drain(); })) << viewer.Tags();
  viewer.Send(std::string("\0\x10", 2));  // Alt-Q
  EXPECT_EQ(WaitForExit(door, caller), 0);
  EXPECT_EQ(caller.Got().find("PROGRAM-MARKER"), std::string::npos);
}

// The door's console in a terminal: the program has that terminal, as the sysop's
// keyboard and screen, and nothing else.
TEST_F(DoorWithProbe, TheShellHasTheConsoleTerminal) {
  const ShellInTerminal shell = StartShellInTerminal();
  ASSERT_TRUE(shell.ready);
  const pid_t door = shell.door;
  Reader& caller = *shell.caller;
  Reader& sysop = *shell.sysop;
  const std::string report = RunWhileTheCallerTypes(caller, "-", [&] { sysop.Send("sysop-typed\r"); });
  ExpectOnlyStandardStreams(report, {"/dev/pts/"});
  EXPECT_NE(report.find("\nread sysop-typed"), std::string::npos) << report;
  EXPECT_TRUE(sysop.WaitFor("PROGRAM-MARKER-ERR"));
  EXPECT_TRUE(WaitUntil([&] {
    caller.Drain();
    sysop.Drain(20);
    return sysop.Got().find("Back a page", sysop.Got().find("PROGRAM-MARKER-ERR")) != std::string::npos;
  })) << "the door's screen came back";
  sysop.Send("\x1bq");  // Alt-Q
  EXPECT_EQ(WaitForExit(door, caller), 0);
  EXPECT_EQ(caller.Got().find("PROGRAM-MARKER"), std::string::npos);
  EXPECT_EQ(FileText(Report()).find("CALLER-TYPED"), std::string::npos);
}

// The sysop in a terminal running kovi-view: the door's screen, then Alt-J; the
// program's output appears in the sysop's terminal and what the sysop types reaches the
// program; the door's screen comes back. A second viewer meanwhile is told who watches.
TEST_F(DoorWithProbe, TheSysopUsesTheShellThroughTheViewer) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const pid_t door = Start(pair[1], "stdio", Console::Socket);
  ::close(pair[1]);
  Reader caller(pair[0]);
  ASSERT_TRUE(caller.WaitFor("Back a page"));

  int terminal = -1;
  winsize size{25, 80, 0, 0};
  const pid_t view = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (view == 0) {
    ::setenv("TERM", "xterm", 1);
    const std::string program = std::string(KOVI_BINARY_DIR) + "/tools/kovi-view";
    ::execl(program.c_str(), program.c_str(), socket_.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(view, 0);
  Reader sysop(terminal);
  ASSERT_TRUE(sysop.WaitFor("System rules"));

  const std::string other = kovi::testing::ShellWord(KOVI_BINARY_DIR "/tools/kovi-view") + " --snapshot " +
                            kovi::testing::ShellWord(socket_) + " 2>&1";
  FILE* snapshot = ::popen(other.c_str(), "r");
  ASSERT_NE(snapshot, nullptr);
  char said[256] = {};
  const std::size_t n = std::fread(said, 1, sizeof said - 1, snapshot);
  EXPECT_NE(::pclose(snapshot), 0);
  EXPECT_EQ(std::string(said, n), "kovi-view: another viewer is attached (process " + std::to_string(view) + ")\n");

  sysop.Send("\x1bj");  // Alt-J
  const std::string report = RunWhileTheCallerTypes(caller, "-", [&] { sysop.Send("sysop-typed\r"); });
  EXPECT_NE(report.find("\nread sysop-typed"), std::string::npos) << report;
  EXPECT_TRUE(sysop.WaitFor("PROGRAM-MARKER-ERR"));
  EXPECT_TRUE(sysop.WaitFor("sysop-typed"));  // the program's terminal echoes
  const std::size_t after_program = sysop.Got().find("sysop-typed");
  EXPECT_TRUE(WaitUntil([&] {
    caller.Drain();
    sysop.Drain(20);
    return sysop.Got().find("Back a page", after_program) != std::string::npos;
  })) << "the door's screen came back";

  sysop.Send("\x1bq");  // Alt-Q
  EXPECT_EQ(WaitForExit(door, caller), 0);
  int status = -1;
  EXPECT_TRUE(WaitUntil([&] { return ::waitpid(view, &status, WNOHANG) == view; }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(caller.Got().find("PROGRAM-MARKER"), std::string::npos);
  EXPECT_EQ(FileText(Report()).find("CALLER-TYPED"), std::string::npos);
}

}  // namespace
