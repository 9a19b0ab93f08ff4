// A program the door runs while it holds the caller's line: it finds the line in
// KOVI_LINE_FD, as descriptor 3, only while the driver is kept active, and inherits
// nothing else of the door's process.
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/real/real_platform.h"
#include "tests/platform/line_platform_support.h"
#include "tests/platform/line_test_support.h"

namespace {

using line_test::Create;
using line_test::Fd;
using line_test::LineEnv;
using line_test::ReadFor;
using line_test::ScriptDir;
using platform::SerialDriver;

// The program finds the line in KOVI_LINE_FD while the driver is kept active, and can
// write to the caller through it; after Deinit the variable is not there.
TEST(LinePlatform, AProgramRunMeanwhileInheritsTheLine) {
  std::uint16_t port = 0;
  Fd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener.get(), 1), 0);
  ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&a), &size), 0);
  port = ntohs(a.sin_port);

  LineEnv env("tcp:127.0.0.1:" + std::to_string(port));
  ::setenv("KOVI_LINE_FD", "99", 1);  // given to this program: never passed on as it is
  auto p = Create();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Driver().Init(0), SerialDriver::kSignature);
  const Fd bridge(::accept(listener.get(), nullptr, nullptr));
  ASSERT_GE(bridge.get(), 0);

  const ScriptDir dir;
  const std::string script = dir.Script(
      "door.sh",
      "#!/bin/sh\n"
      "printf '%s' \"${KOVI_LINE_FD-none}\" > \"$1\"\n"
      "if [ -n \"$KOVI_LINE_FD\" ]; then printf 'from the program' >&\"$KOVI_LINE_FD\"; fi\n");
  p->Driver().Transmit(0, '>');  // sent before the program runs
  const platform::ExecResult held = p->Execute(script, dir.File("held"), {});
  EXPECT_TRUE(held.started);
  EXPECT_NE(dir.Read("held"), "none");
  EXPECT_NE(dir.Read("held"), "99");
  EXPECT_EQ(ReadFor(bridge.get(), "from the program"), ">from the program");

  p->Driver().Deinit(0);
  p->Execute(script, dir.File("released"), {});
  EXPECT_EQ(dir.Read("released"), "none");
  ::unsetenv("KOVI_LINE_FD");
}

// The descriptors a program reported ("fd N TARGET" lines).
std::vector<std::string> ReportedDescriptors(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("fd ")) lines.push_back(line);
  }
  return lines;
}

// With no console, a program reads /dev/null and writes to standard error; the line
// reaches it only while the driver is in use, as descriptor 3, and nothing else of this
// process (the line's own descriptor number, the signal descriptor, whatever this process
// inherited) comes with it.
TEST(LinePlatform, AProgramGetsTheLineOnlyAsDescriptorThreeAndNothingElse) {
  auto [ours, caller] = line_test::SocketPair();
  LineEnv env("fd:" + std::to_string(ours.get()));
  const ScriptDir dir;
  ::setenv("PROBE_REPORT", dir.File("report").c_str(), 1);
  std::ofstream(dir.File("report.go")) << "go";
  auto p = Create();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Driver().Init(0), SerialDriver::kSignature);
  ASSERT_EQ(::write(caller.get(), "typed", 5), 5);

  EXPECT_TRUE(p->Execute(KOVI_PROBE, "held", {}).started);
  std::string report = dir.Read("report");
  std::vector<std::string> fds = ReportedDescriptors(report);
  ASSERT_EQ(fds.size(), 4u) << report;
  EXPECT_EQ(fds[0], "fd 0 /dev/null");
  EXPECT_TRUE(fds[3].starts_with("fd 3 socket:")) << fds[3];
  EXPECT_NE(report.find("\nread \n"), std::string::npos) << report;

  p->Driver().Deinit(0);
  std::ofstream(dir.File("report.go")) << "go";
  std::filesystem::remove(dir.File("report"));
  EXPECT_TRUE(p->Execute(KOVI_PROBE, "released", {}).started);
  report = dir.Read("report");
  EXPECT_EQ(ReportedDescriptors(report).size(), 3u) << report;
  // Of what the programs wrote, only what the first one sent through descriptor 3.
  EXPECT_EQ(line_test::ReadWaiting(caller.get()), "LINE-MARKER");  // both have ended: all is there
  ::unsetenv("PROBE_REPORT");
}

}  // namespace
