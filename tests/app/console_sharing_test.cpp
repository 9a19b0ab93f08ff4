// One console socket per door, on the real program: a second door given the path of a
// door that serves there runs its caller's session without a console and says why,
// leaving the first door its viewer and its socket; another user's socket is left to
// them the same way; and a viewer that types without end neither grows the door's
// memory nor keeps the caller waiting.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/harness/real_door.h"
#include "tests/harness/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using kovi::testing::LineForm;
using kovi::testing::RealClock;
using kovi::testing::RealDoor;
using kovi::testing::RealDoorBbs;
using namespace std::chrono_literals;

const std::string kAltQ("\0\x10", 2);

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

ino_t InodeAt(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) ? st.st_ino : 0;
}

// The caller moves the bar; true once the door has drawn the bars again.
bool CallerIsAnswered(RealDoor& door) {
  const std::size_t before = Count(door.Got(), "Next page");
  door.Send("\x1b[B");
  for (const auto give_up = RealClock::now() + kovi::testing::kRealDoorPatience;
       Count(door.Got(), "Next page") == before && !door.LineEnded() && RealClock::now() < give_up;) {
    door.Read(100);
  }
  return Count(door.Got(), "Next page") > before;
}

// The process's peak resident memory in KiB, from /proc.
long PeakKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

TEST(ConsoleSharing, ASecondDoorAtTheSamePathRunsWithoutAConsoleAndSaysWhy) {
  RealDoorBbs first_bbs("norvel-share-a-");
  RealDoorBbs second_bbs("norvel-share-b-");
  first_bbs.Install(fs::path(KOVI_BINARY_DIR) / "norvel");
  second_bbs.Install(fs::path(KOVI_BINARY_DIR) / "norvel");
  const std::string path = first_bbs.ConsoleSocket();
  RealDoor first;
  first.Start(first_bbs, LineForm::InheritedFd, true);
  ASSERT_TRUE(first.WaitFor("Back a page")) << first_bbs.Stderr();
  const ino_t socket = InodeAt(path);
  ASSERT_NE(socket, 0u);

  RealDoor second;
  second.ConsoleAt(path);
  second.Start(second_bbs, LineForm::InheritedFd, true);
  // The second door's caller gets the session as usual.
  ASSERT_TRUE(second.WaitFor("Back a page")) << second_bbs.Stderr();
  EXPECT_TRUE(CallerIsAnswered(second));
  const std::string why = "console socket " + path + " is in use by process " + std::to_string(first.Pid());
  EXPECT_TRUE(Has(second_bbs.Stderr(), "norvel: " + why + "\nnorvel: the door runs without a console"))
      << second_bbs.Stderr();
  EXPECT_TRUE(Has(second_bbs.Log(), " " + why + "\r\n")) << second_bbs.Log();
  second.Drop();
  const std::optional<int> second_code = second.WaitForExit(60s);
  ASSERT_TRUE(second_code.has_value()) << "the second door did not end";
  EXPECT_EQ(*second_code, 0);

  // The first door's socket outlived the second, and its viewer still types for it.
  EXPECT_EQ(InodeAt(path), socket);
  EXPECT_TRUE(CallerIsAnswered(first));
  ASSERT_TRUE(first.SysopKey(kAltQ));
  const std::optional<int> first_code = first.WaitForExit(60s);
  ASSERT_TRUE(first_code.has_value()) << "the viewer's Alt-Q did not end the first door";
  EXPECT_EQ(*first_code, 0);
  EXPECT_EQ(InodeAt(path), 0u) << "the first door removes its socket";
}

// A socket another user left at the path in a sticky folder such as /tmp is theirs: the
// door leaves it as it is, gives its caller the session without a console and says whose
// the socket is.
TEST(ConsoleSharing, AnotherUsersSocketInAStickyFolderIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be another user as well";
  kovi::testing::SharedScratch sticky("norvel-sticky-");
  fs::permissions(sticky.Path(), fs::perms(01777));
  ASSERT_EQ(kovi::testing::ClosedToOthers(sticky.Path()), "") << "the unprivileged user cannot reach it";
  const std::string path = (sticky.Path() / "node1.sock").string();
  const pid_t planter = fork();
  if (planter == 0) {
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    _exit(kovi::testing::BecomeUnprivilegedIfRoot() &&
                  bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0
              ? 0
              : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(planter, &status, 0), planter);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const ino_t planted = InodeAt(path);
  ASSERT_NE(planted, 0u);

  RealDoorBbs bbs("norvel-sticky-door-");
  bbs.Install(fs::path(KOVI_BINARY_DIR) / "norvel");
  RealDoor door;
  door.ConsoleAt(path);
  door.Start(bbs, LineForm::InheritedFd, true);
  ASSERT_TRUE(door.WaitFor("Back a page")) << bbs.Stderr();
  const passwd* owner = getpwuid(kovi::testing::kUnprivilegedUser);
  const std::string why = "console socket " + path + " is owned by user " +
                          (owner != nullptr ? owner->pw_name : std::to_string(kovi::testing::kUnprivilegedUser));
  EXPECT_TRUE(Has(bbs.Stderr(), "norvel: " + why + "\n")) << bbs.Stderr();
  EXPECT_TRUE(Has(bbs.Log(), " " + why + "\r\n")) << bbs.Log();
  door.Drop();
  const std::optional<int> code = door.WaitForExit(60s);
  ASSERT_TRUE(code.has_value()) << "the door did not end";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(InodeAt(path), planted);
}

// The viewer sends keys that the door takes and drops (F1, a status page key the door
// locks) as fast as its socket lets it, for a few seconds: the door reads them only as
// fast as it takes them, its memory stays where it was, and the caller is answered.
TEST(ConsoleSharing, AFloodOfViewerKeysLeavesMemoryAndTheCallerAlone) {
  RealDoorBbs bbs("norvel-flood-");
  bbs.Install(fs::path(KOVI_BINARY_DIR) / "norvel");
  RealDoor door;
  door.Start(bbs, LineForm::InheritedFd, true);
  ASSERT_TRUE(door.WaitFor("Back a page")) << bbs.Stderr();
  const long before = PeakKib(door.Pid());
  ASSERT_GT(before, 0);

  std::atomic<bool> flooding{true};
  std::atomic<long> sent{0};
  std::string f1_keys;
  for (int i = 0; i < 256; ++i) f1_keys += std::string("\0\x3b", 2);
  std::thread viewer([&] {
    while (flooding && door.SysopKey(f1_keys)) sent += static_cast<long>(f1_keys.size());
  });
  const auto flood_end = RealClock::now() + 3s;
  bool answered = true;
  while (RealClock::now() < flood_end && answered) {
    answered = CallerIsAnswered(door);
    std::this_thread::sleep_for(200ms);
  }
  const long during = PeakKib(door.Pid());
  flooding = false;
  // The last send may wait for room; the door still reads, so it comes back.
  viewer.join();
  std::printf("viewer flood: %ld bytes sent in 3 s, the door's peak memory %ld KiB before, %ld KiB after\n",
              sent.load(), before, during);
  EXPECT_TRUE(answered) << "the caller was not answered during the flood";
  EXPECT_GT(sent.load(), 0);
  EXPECT_LT(during - before, 4 * 1024) << "the door's memory grew with the flood";
  ASSERT_TRUE(door.SysopKey(kAltQ));
  const std::optional<int> code = door.WaitForExit(60s);
  ASSERT_TRUE(code.has_value()) << "Alt-Q after the flood did not end the door";
  EXPECT_EQ(*code, 0);
}

}  // namespace
