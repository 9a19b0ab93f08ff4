// One console socket per door, on the real program: a second door given the path of a
// door that serves there runs its caller's session without a console and says why,
// leaving the first door its viewer and its socket.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/harness/real_door.h"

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
  EXPECT_TRUE(Has(second_bbs.Stderr(), why + "\n  the door runs without a console")) << second_bbs.Stderr();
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

}  // namespace
