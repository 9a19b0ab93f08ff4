// The real door with a caller who sent ESC "[" and nothing more: the door sleeps while it
// waits for the rest (it hardly wakes in seconds of silence), and the sysop's Alt-H at
// the console still ends it. The figures are printed; the counts asserted lie far from
// what a door polling every few milliseconds, or one deaf to the sysop's keys, would show.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/harness/real_door.h"

namespace {

namespace fs = std::filesystem;
using kovi::testing::LineForm;
using kovi::testing::RealClock;
using kovi::testing::RealDoor;
using kovi::testing::RealDoorBbs;
using namespace std::chrono_literals;

// The times the process's threads gave up the processor of their own accord: each is a
// rest that ended, a wake-up.
long VoluntarySwitches(pid_t pid) {
  long total = 0;
  for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      constexpr std::string_view kField = "voluntary_ctxt_switches:";
      if (line.rfind(kField, 0) == 0) total += std::stol(line.substr(kField.size()));
    }
  }
  return total;
}

TEST(HalfKeyOnALine, TheDoorSleepsAndTheSysopsHangUpStillEndsIt) {
  RealDoorBbs bbs("norvel-halfkey-");
  bbs.Install(fs::path(KOVI_BINARY_DIR) / "norvel");
  RealDoor door;
  door.Start(bbs, LineForm::InheritedFd, true);
  ASSERT_TRUE(door.WaitFor("Back a page")) << door.Got();
  door.Send("\x1b[");
  door.Read(500);  // the door has taken the two bytes and rests
  const long before = VoluntarySwitches(door.Pid());
  std::this_thread::sleep_for(3s);
  const long woke = VoluntarySwitches(door.Pid()) - before;
  std::printf("ESC [ and silence: the door woke %ld times in 3 s\n", woke);
  // A wait polling every 10 ms wakes 300 times in these 3 s.
  EXPECT_LT(woke, 30);

  const RealClock::time_point pressed = RealClock::now();
  ASSERT_TRUE(door.SysopKey(std::string("\0\x23", 2)));  // Alt-H
  const std::optional<int> code = door.WaitForExit(70s);
  ASSERT_TRUE(code.has_value()) << "the door did not end on Alt-H";
  std::printf("Alt-H with a half key held: the door ended %.3f s after the key\n",
              kovi::testing::SecondsBetween(pressed, door.ExitedAt()));
  EXPECT_EQ(*code, 0);
  EXPECT_NE(bbs.Log().find("Carrier lost.\r\n"), std::string::npos) << bbs.Log();
}

}  // namespace
