// The caller hangs up while a program the door runs is still going: "Carrier lost." is
// in the BBS log at once. A program run for the caller (a command in a display file, a
// function-key command with "*H", which talks to the caller on the line) gets SIGHUP,
// and is killed a second later when it does not end on it; the sysop's own shell runs on
// to its end. Either way the door then ends as a carrier loss does, with EXITINFO.BBS
// written back. The time from the hang-up to the door's end is printed; what is asserted
// is what happened, with a deadline against a hang only.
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
#include <optional>
#include <ostream>
#include <string>

#include "tests/app/door_with_probe.h"
#include "tests/harness/child_signal.h"

namespace {

using namespace kovi::testing::probe_door;

enum class Started { DisplayCommand, KeepDriverKey, SysopShell };

struct HangUpCase {
  const char* name;
  Started started;
  const char* line;      // stdio or fd:3
  bool program_ignores;  // the program carries on after SIGHUP and must be killed
  friend void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }
};

class CallerHangsUp : public DoorWithProbe, public ::testing::WithParamInterface<HangUpCase> {
 protected:
  pid_t ProbePid() const {
    const std::string report = FileText(Report());
    const std::size_t at = report.find("\npid ");
    return at == std::string::npos ? -1 : static_cast<pid_t>(std::atoi(report.c_str() + at + 5));
  }
  std::string Log() const { return FileText(root_ / "RA" / "RA.LOG"); }
};

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_P(CallerHangsUp, WhileAProgramRuns) {
  const HangUpCase& c = GetParam();
  const bool for_caller = c.started != Started::SysopShell;
  if (c.program_ignores) probe_on_signal_ = "ignore";
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const fs::path exit_info = root_ / "RA" / "EXITINFO.BBS";
  const auto written_before = fs::last_write_time(exit_info);
  const bool console = c.started != Started::DisplayCommand;
  if (!console) PutCommandInTheIntroduction();
  const pid_t door = Start(pair[1], c.line, console ? Console::Socket : Console::None);
  ASSERT_GT(door, 0);
  ::close(pair[1]);
  Reader caller(pair[0]);
  std::optional<Viewer> viewer;
  if (console) {
    ASSERT_TRUE(caller.WaitFor("Back a page"));
    viewer.emplace(socket_);
    ASSERT_TRUE(viewer->connected());
    ASSERT_TRUE(viewer->WaitForTag('F'));
    viewer->Send(c.started == Started::SysopShell ? std::string("\0\x24", 2)    // Alt-J
                                                  : std::string("\0\x69", 2));  // Alt-F2: "*H"
  }
  ASSERT_TRUE(WaitUntil([&] {
    caller.Drain();
    if (viewer) viewer->Receive(0);
    return FileText(Report()).find("started\n") != std::string::npos;
  })) << FileText(Report()) << Errors();
  const pid_t probe = ProbePid();
  ASSERT_GT(probe, 0);

  const Clock::time_point from = Clock::now();
  ::shutdown(caller.fd(), SHUT_RDWR);  // the caller hangs up
  EXPECT_TRUE(WaitUntil([&] {
    if (viewer) viewer->Receive(0);
    return Log().find("Carrier lost.") != std::string::npos;
  })) << "the hang-up went unnoticed while the program ran: " << Log();
  if (!for_caller) {
    EXPECT_EQ(FileText(Report()).find("signal "), std::string::npos) << "the sysop's shell was signalled";
    viewer->Send("sysop-typed\r");
    std::ofstream(Report().string() + ".go") << "go";
  }
  int status = 0;
  const bool ended = WaitUntil([&] {
    if (viewer) viewer->Receive(0);
    return ::waitpid(door, &status, WNOHANG) == door;
  });
  const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
  if (!ended) {
    kovi::testing::SignalChild(door, SIGKILL);
    ::waitpid(door, &status, 0);
  }
  ASSERT_TRUE(ended) << "the door went on: " << Errors();
  std::printf("%s: the door ended %.3f s after the hang-up\n", c.name, seconds);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string report = FileText(Report());
  EXPECT_EQ(report.find("signal 1\n") != std::string::npos, for_caller) << report;
  EXPECT_EQ(report.find("done\n") != std::string::npos, !for_caller) << report;
  errno = 0;
  EXPECT_EQ(::kill(probe, 0), -1);
  EXPECT_EQ(errno, ESRCH) << "the program is still there";
  EXPECT_GT(fs::last_write_time(exit_info), written_before);
  EXPECT_EQ(Count(Log(), "Carrier lost."), 1u) << Log();
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CallerHangsUp,
    ::testing::Values(HangUpCase{"DisplayCommandIgnoresHangUp", Started::DisplayCommand, "fd:3", true},
                      HangUpCase{"DisplayCommandEndsOnHangUp", Started::DisplayCommand, "stdio", false},
                      HangUpCase{"KeepDriverKeyIgnoresHangUp", Started::KeepDriverKey, "fd:3", true},
                      HangUpCase{"SysopShellRunsOn", Started::SysopShell, "stdio", false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
