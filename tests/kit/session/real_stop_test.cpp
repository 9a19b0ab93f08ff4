// The kit's stop in the real program, with a door that catches and drops everything
// (tests/probe/swallowing_door.cpp: `for (;;) try { GetKey(); } catch (...) {}`). Whatever
// stops it (the caller hanging up, the sysop's Alt-H, the BBS's SIGHUP, the door's own
// Halt) the program still ends, with that stop's exit code and log line once and the
// caller's record written back. A door that cleans up in handlers that rethrow unwinds
// through them, its destructors running, before it is ended for dropping the stop. And the same door run by a BBS that writes DOOR32.SYS
// alone: no Remote Access files, KOVI_LINE unset, the caller's socket inherited as the
// file's handle; it greets the caller by the file's name, ends with 0 when the caller
// hangs up and writes nothing back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tests/harness/bbs_on_disk.h"
#include "tests/harness/child_signal.h"
#include "tests/harness/file_text.h"
#include "tests/harness/line_ending.h"
#include "tests/harness/real_door.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kovi::testing::LineEnding;
using kovi::testing::LineForm;
using kovi::testing::RealClock;
using kovi::testing::RealDoor;
using kovi::testing::RealDoorBbs;

fs::path SwallowingDoor() { return fs::path(KOVI_BINARY_DIR) / "tests" / "swallowing_door"; }

std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// How the swallowing door is stopped, and what the program must end with.
struct StopCase {
  const char* name;
  std::optional<LineEnding> ending;  // none: the caller types h, and the door halts with 7
  int exit_code;
  const char* logged;  // the stop's line in the BBS log, or nothing
  bool careful = false;  // the stop comes in the door's careful part (the key c)
};

class RealSwallowingDoor : public ::testing::TestWithParam<StopCase> {};

TEST_P(RealSwallowingDoor, StillEndsTheProgram) {
  const StopCase& c = GetParam();
  RealDoorBbs bbs("kovi-swallow-");
  bbs.Install(SwallowingDoor());
  // Dated an hour back, so that the write-back shows however coarse the file clock is.
  const auto written_before = fs::last_write_time(bbs.ExitInfoPath()) - 1h;
  fs::last_write_time(bbs.ExitInfoPath(), written_before);

  RealDoor door;
  door.Start(bbs, LineForm::InheritedFd, true);
  ASSERT_TRUE(door.WaitFor("Hello, Line Caller.")) << door.Got() << bbs.Stderr();
  if (c.careful) {
    door.Send("c");
    ASSERT_TRUE(door.WaitFor("Careful.")) << door.Got();
  }
  RealClock::time_point from = RealClock::now();
  if (c.ending) {
    const std::optional<RealClock::time_point> went = kovi::testing::EndTheLine(door, *c.ending);
    ASSERT_TRUE(went.has_value());
    from = *went;
  } else {
    door.Send("h");
  }
  // Only a hang runs into this: a door whose stop was swallowed for good never ends.
  const std::optional<int> code = door.WaitForExit(70s);
  ASSERT_TRUE(code.has_value()) << "the door that swallowed the stop did not end; log:\n" << bbs.Log();
  std::printf("%s: the swallowing door ended %.3f s after the stop\n", c.name,
              kovi::testing::SecondsBetween(from, door.ExitedAt()));
  EXPECT_EQ(*code, c.exit_code) << bbs.Stderr();
  const std::string log = bbs.Log();
  if (c.logged != nullptr) {
    EXPECT_EQ(Occurrences(log, c.logged), 1u) << log;
  } else {
    EXPECT_EQ(log.find("Carrier lost."), std::string::npos) << log;
  }
  EXPECT_GT(fs::last_write_time(bbs.ExitInfoPath()), written_before) << "the caller's record did not go back";
  // The console socket is handed back as at any end: its path is gone.
  EXPECT_FALSE(fs::exists(bbs.ConsoleSocket())) << "the console socket was left behind";
  if (c.careful) {
    EXPECT_TRUE(fs::exists(bbs.Root() / "RA" / "UNWOUND.TXT")) << "the careful part was not unwound";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStop, RealSwallowingDoor,
                         ::testing::Values(StopCase{"CallerHangsUp", LineEnding::CallerHangsUp, 0, "Carrier lost.\r\n"},
                                           StopCase{"SysopAltH", LineEnding::SysopAltH, 0, "Carrier lost.\r\n"},
                                           StopCase{"BbsSighup", LineEnding::BbsSighup, 0, "Carrier lost.\r\n"},
                                           StopCase{"DoorHalts", std::nullopt, 7, nullptr},
                                           StopCase{"CarefulPartUnwindsFirst", LineEnding::CallerHangsUp, 0,
                                                    "Carrier lost.\r\n", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Every file of a folder and its bytes.
std::map<std::string, std::string> FolderFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = kovi::testing::FileText(entry.path());
  }
  return files;
}

// A BBS that writes DOOR32.SYS alone (as Magicka and Synchronet do for a socket door):
// the door's folder holds the door and that file, the caller's socket is descriptor 5,
// named there as the handle; nothing sets RA or KOVI_LINE.
TEST(Door32Alone, GreetsTheCallerByTheFilesNameAndWritesNothingBack) {
  const fs::path root = kovi::testing::FreshPath("kovi-door32-alone-");
  const fs::path dir = root / "node1";
  fs::create_directories(dir);
  fs::create_symlink(SwallowingDoor(), dir / "door");
  constexpr int kHandle = 5;
  std::ofstream(dir / "DOOR32.SYS", std::ios::binary)
      << "2\r\n" << kHandle << "\r\n38400\r\nMagicka 1.0\r\n17\r\nAda Lovelace\r\nCountess\r\n20\r\n45\r\n1\r\n1\r\n";
  const std::map<std::string, std::string> before = FolderFiles(dir);

  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const std::string errors = (root / "stderr.txt").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    // Without close-on-exec, so that the door inherits it (dup2 onto itself keeps the flag).
    if (pair[1] == kHandle) ::fcntl(kHandle, F_SETFD, 0);
    else ::dup2(pair[1], kHandle);
    const int error_file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(error_file >= 0 ? error_file : null, 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    for (const char* name : {"KOVI_LINE", "RA", "KOVI_DROP_FILE", "KOVI_CONSOLE"}) ::unsetenv(name);
    ::setenv("KOVI_CONSOLE", "none", 1);
    ::execl((dir / "door").c_str(), "door", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pair[1]);
  const int caller = pair[0];

  // What the caller reads until the greeting has come (or the line ended).
  std::string got;
  for (const auto give_up = RealClock::now() + kovi::testing::kRealDoorPatience;
       got.find("Hello, Ada Lovelace.") == std::string::npos && RealClock::now() < give_up;) {
    pollfd p{caller, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(caller, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_NE(got.find("Hello, Ada Lovelace."), std::string::npos) << got << kovi::testing::FileText(errors);
  ::close(caller);  // the caller hangs up

  int status = 0;
  pid_t ended = 0;
  for (const auto give_up = RealClock::now() + kovi::testing::kRealDoorPatience;
       (ended = ::waitpid(pid, &status, WNOHANG)) == 0 && RealClock::now() < give_up;) {
    ::usleep(10'000);
  }
  if (ended != pid) {
    kovi::testing::SignalChild(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    FAIL() << "the door did not end after the caller hung up";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << kovi::testing::FileText(errors);

  // Nothing written back: DOOR32.SYS as it was, and no file but the kit's own log beside
  // the door, which has the stop.
  std::map<std::string, std::string> after = FolderFiles(dir);
  const auto log = after.find("KOVI.LOG");
  ASSERT_NE(log, after.end()) << "no KOVI.LOG beside the door";
  EXPECT_NE(log->second.find("Carrier lost."), std::string::npos) << log->second;
  after.erase(log);
  EXPECT_EQ(after, before);
  fs::remove_all(root);
}

}  // namespace
