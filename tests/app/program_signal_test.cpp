// The BBS ends the door while a program the door runs is still going: the signal goes on
// to the program's process group (the program records what it got), a program still
// there a second later is killed, and the door then ends as the signal says, with
// EXITINFO.BBS written back. In a terminal console the program is the terminal's
// foreground while it runs, so a Ctrl-C typed for it stops the program and not the door.
// The time from the signal to the door's end is printed; what is asserted is what
// happened, with a deadline against a hang only.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/app/door_with_probe.h"
#include "tests/harness/child_signal.h"

namespace {

using namespace kovi::testing::probe_door;

enum class Where { NoConsole, SocketConsole, TerminalConsole };

struct SignalCase {
  const char* name;
  Where where;
  int signal;
  bool program_ignores;  // the program ignores the signal and must be killed
  friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramSignalled : public DoorWithProbe, public ::testing::WithParamInterface<SignalCase> {
 protected:
  // The probe's process id from the report.
  pid_t ProbePid() const {
    const std::string report = FileText(Report());
    const std::size_t at = report.find("\npid ");
    return at == std::string::npos ? -1 : static_cast<pid_t>(std::atoi(report.c_str() + at + 5));
  }
  bool ProbeStarted() const { return FileText(Report()).find("started\n") != std::string::npos; }
};

TEST_P(ProgramSignalled, TheProgramGoesAndTheDoorEndsAsTheSignalSays) {
  const SignalCase& c = GetParam();
  if (c.program_ignores) probe_on_signal_ = "ignore";
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const fs::path exit_info = root_ / "RA" / "EXITINFO.BBS";
  const auto written_before = fs::last_write_time(exit_info);
  int terminal = -1;
  pid_t door = -1;
  if (c.where == Where::NoConsole) PutCommandInTheIntroduction();
  if (c.where == Where::TerminalConsole) {
    door = StartInTerminal(pair[1], terminal);
  } else {
    door = Start(pair[1], "stdio", c.where == Where::SocketConsole ? Console::Socket : Console::None);
  }
  ASSERT_GT(door, 0);
  ::close(pair[1]);
  Reader caller(pair[0]);
  std::optional<Reader> sysop;
  if (terminal >= 0) sysop.emplace(terminal);
  std::optional<Viewer> viewer;
  if (c.where != Where::NoConsole) {
    ASSERT_TRUE(caller.WaitFor("Back a page"));
    if (c.where == Where::SocketConsole) {
      viewer.emplace(socket_);
      ASSERT_TRUE(viewer->connected());
      ASSERT_TRUE(viewer->WaitForTag('F'));
      viewer->Send(std::string("\0\x24", 2));  // Alt-J
    } else {
      ASSERT_TRUE(sysop->WaitFor("Back a page"));
      sysop->Send("\x1bj");  // Alt-J
    }
  }
  ASSERT_TRUE(WaitUntil([&] {
    caller.Drain();
    if (sysop) sysop->Drain();
    if (viewer) viewer->Receive(0);
    return ProbeStarted();
  })) << FileText(Report());
  const pid_t probe = ProbePid();
  ASSERT_GT(probe, 0);

  const Clock::time_point from = Clock::now();
  kovi::testing::SignalChild(door, c.signal);
  int status = 0;
  const bool ended = WaitUntil(
      [&] {
        caller.Drain();
        if (sysop) sysop->Drain();
        if (viewer) viewer->Receive(0);
        return ::waitpid(door, &status, WNOHANG) == door;
      },
      60s);
  const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
  if (!ended) {
    kovi::testing::SignalChild(door, SIGKILL);
    ::waitpid(door, &status, 0);
  }
  ASSERT_TRUE(ended) << "the door went on: " << Errors();
  std::printf("%s: the door ended %.3f s after the signal\n", c.name, seconds);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string report = FileText(Report());
  EXPECT_NE(report.find("signal " + std::to_string(c.signal) + "\n"), std::string::npos)
      << "the signal did not reach the program:\n" << report;
  errno = 0;
  EXPECT_EQ(::kill(probe, 0), -1);
  EXPECT_EQ(errno, ESRCH) << "the program is still there";
  EXPECT_GT(fs::last_write_time(exit_info), written_before);
  const std::string log = FileText(root_ / "RA" / "RA.LOG");
  EXPECT_EQ(log.find("Carrier lost.") != std::string::npos, c.signal == SIGHUP) << log;
  EXPECT_EQ(report.find("done\n"), std::string::npos) << "the program ran to its end";
}

INSTANTIATE_TEST_SUITE_P(
    WhileAProgramRuns, ProgramSignalled,
    ::testing::Values(SignalCase{"TermNoConsoleIgnored", Where::NoConsole, SIGTERM, true},
                      SignalCase{"HangUpNoConsole", Where::NoConsole, SIGHUP, false},
                      SignalCase{"TermSocketConsole", Where::SocketConsole, SIGTERM, false},
                      SignalCase{"HangUpSocketConsoleIgnored", Where::SocketConsole, SIGHUP, true},
                      SignalCase{"TermTerminalConsoleIgnored", Where::TerminalConsole, SIGTERM, true},
                      SignalCase{"HangUpTerminalConsole", Where::TerminalConsole, SIGHUP, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Ctrl-C typed on the console terminal while the shell runs reaches the program alone:
// the program stops, the door's screen comes back and the session goes on.
TEST_F(DoorWithProbe, CtrlCInTheShellStopsOnlyTheProgram) {
  const ShellInTerminal shell = StartShellInTerminal();
  ASSERT_TRUE(shell.ready);
  const pid_t door = shell.door;
  Reader& caller = *shell.caller;
  Reader& sysop = *shell.sysop;
  ASSERT_TRUE(WaitUntil([&] {
    caller.Drain();
    sysop.Drain();
    return FileText(Report()).find("started\n") != std::string::npos;
  })) << FileText(Report());
  ASSERT_TRUE(sysop.WaitFor("PROGRAM-MARKER-ERR"));
  const std::size_t program_at = sysop.Got().find("PROGRAM-MARKER-ERR");
  sysop.Send("\x03");
  EXPECT_TRUE(WaitUntil([&] {
    caller.Drain();
    sysop.Drain(20);
    return sysop.Got().find("Back a page", program_at) != std::string::npos;
  })) << "the door's screen came back";
  EXPECT_EQ(FileText(Report()).find("done\n"), std::string::npos) << "Ctrl-C did not stop the program";
  int status = 0;
  EXPECT_EQ(::waitpid(door, &status, WNOHANG), 0) << "the door ended";
  sysop.Send("\x1bq");  // Alt-Q
  EXPECT_EQ(WaitForExit(door, caller), 0);
}

// A program that stops itself (as Ctrl-Z typed for it would) is continued at once, with
// the terminal still its own: the sysop's keys reach it, and the door's screen comes
// back when it ends.
TEST_F(DoorWithProbe, AStoppedShellIsContinued) {
  probe_stop_ = "tstp";
  const ShellInTerminal shell = StartShellInTerminal();
  ASSERT_TRUE(shell.ready);
  const pid_t door = shell.door;
  Reader& caller = *shell.caller;
  Reader& sysop = *shell.sysop;
  EXPECT_TRUE(WaitUntil([&] {
    caller.Drain();
    sysop.Drain();
    return FileText(Report()).find("continued\n") != std::string::npos;
  })) << "the stopped program was left stopped: " << FileText(Report());
  const std::string report = RunWhileTheCallerTypes(caller, "-", [&] { sysop.Send("sysop-typed\r"); });
  EXPECT_NE(report.find("\nread sysop-typed"), std::string::npos) << report;
  EXPECT_TRUE(WaitUntil([&] {
    caller.Drain();
    sysop.Drain(20);
    return sysop.Got().find("Back a page", sysop.Got().find("sysop-typed")) != std::string::npos;
  })) << "the door's screen came back";
  sysop.Send("\x1bq");  // Alt-Q
  EXPECT_EQ(WaitForExit(door, caller), 0);
}

}  // namespace
