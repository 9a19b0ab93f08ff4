// A program the sysop's keys name that cannot be run is reported to the sysop, on the
// door's standard error and in the BBS log, with the program and the reason; the session
// goes on. A command interpreter on a long Linux path runs as it is named.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/app/door_with_probe.h"

namespace {

using namespace kovi::testing::probe_door;

TEST_F(DoorWithProbe, AProgramThatCannotRunIsReportedAndALongComSpecRuns) {
  const fs::path missing = root_ / "BIN" / "NOSUCH.EXE";
  kovi::ConfigImageBytes config{};
  std::ifstream(root_ / "RA" / "CONFIG.RA", std::ios::binary)
      .read(reinterpret_cast<char*>(config.data()), static_cast<std::streamsize>(config.size()));
  kovi::Set(config, kovi::config_ra::SysopFunctionKey(3), missing.string() + " /X");
  kovi::testing::WriteImageFile(root_ / "RA" / "CONFIG.RA", config);
  const fs::path long_dir = root_ / std::string(60, 'd');
  fs::create_directories(long_dir);
  fs::create_symlink(KOVI_PROBE, long_dir / "command-interpreter");
  comspec_ = (long_dir / "command-interpreter").string();
  ASSERT_GT(comspec_.size(), 40u);

  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const pid_t door = Start(pair[1], "stdio", Console::Socket);
  ::close(pair[1]);
  Reader caller(pair[0]);
  ASSERT_TRUE(caller.WaitFor("Back a page"));
  Viewer viewer(socket_);
  ASSERT_TRUE(viewer.connected());
  ASSERT_TRUE(viewer.WaitForTag('F'));

  viewer.Send(std::string("\0\x6a", 2));  // Alt-F3
  const std::string said = "Cannot run " + missing.string() + ": No such file or directory";
  EXPECT_TRUE(WaitUntil([&] {
    caller.Drain();
    viewer.Receive(0);
    return Errors().find(said) != std::string::npos;
  })) << Errors();
  EXPECT_TRUE(WaitUntil([&] { return FileText(root_ / "RA" / "RA.LOG").find(said) != std::string::npos; }))
      << FileText(root_ / "RA" / "RA.LOG");

  const std::size_t before = viewer.Tags().size();
  viewer.Send(std::string("\0\x24", 2));  // Alt-J
  const std::string report = RunWhileTheCallerTypes(caller, "-", [&] { viewer.Send("sysop-typed\r"); });
  EXPECT_NE(report.find("\nread sysop-typed"), std::string::npos) << report;
  ASSERT_TRUE(viewer.WaitForTag('S', before)) << viewer.Tags();
  ASSERT_TRUE(viewer.WaitForScreen("Security:", viewer.Tags().find('S', before), [&] { caller.Drain(); }));
  viewer.Send(std::string("\0\x10", 2));  // Alt-Q
  EXPECT_EQ(WaitForExit(door, caller), 0);
  EXPECT_EQ(caller.Got().find("Cannot run"), std::string::npos);
}

}  // namespace
