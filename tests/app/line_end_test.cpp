// Every way a remote session's line goes ends the real program at once: the sysop's
// Alt-H, a Ctrl-K X in a display, the caller hanging up and SIGHUP from the BBS, on each
// kind of line handed to the door or made by it. The door logs the carrier loss, writes
// the record back and exits with 0 at once: in milliseconds (bench_line_end prints the
// figures), asserted only as within kBoundSeconds, which is far from what a door that
// missed the end would take.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/harness/line_ending.h"
#include "tests/harness/real_door.h"

namespace {

namespace fs = std::filesystem;
using kovi::testing::LineForm;
using kovi::testing::RealClock;
using kovi::testing::RealDoor;
using kovi::testing::RealDoorBbs;
using namespace std::chrono_literals;

using Ending = kovi::testing::LineEnding;
using kovi::testing::LineEndingName;

// A door whose wait missed the line's end would still find it at its next minute's
// check, a minute after the start: the bound lies far below that, and far above the
// milliseconds the door takes, however loaded the machine.
constexpr double kBoundSeconds = 20.0;

struct LineEndCase {
  Ending ending;
  LineForm form;
};

class LineEnd : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnd, EndsTheDoorAtOnce) {
  const auto [ending, form] = GetParam();
  RealDoorBbs bbs("norvel-end-");
  bbs.Install(fs::path(KOVI_BINARY_DIR) / "norvel");
  kovi::testing::PrepareLineEnding(bbs, ending);
  // Dated an hour back, so that the door's write-back shows in the time however coarse
  // the file system's clock is.
  const auto written_before = fs::last_write_time(bbs.ExitInfoPath()) - 1h;
  fs::last_write_time(bbs.ExitInfoPath(), written_before);

  RealDoor door;
  door.Start(bbs, form, true);
  ASSERT_TRUE(door.WaitFor("Back a page")) << door.Got();
  const std::optional<RealClock::time_point> went = kovi::testing::EndTheLine(door, ending);
  ASSERT_TRUE(went.has_value()) << door.Got();
  const RealClock::time_point from = *went;
  const std::optional<int> code = door.WaitForExit(70s);
  ASSERT_TRUE(code.has_value()) << "the door did not end";
  const double seconds = kovi::testing::SecondsBetween(from, door.ExitedAt());
  std::printf("%s on %s: the door ended %.3f s after the line went\n", LineEndingName(ending),
              kovi::testing::LineFormName(form), seconds);
  EXPECT_EQ(*code, 0);
  EXPECT_LT(seconds, kBoundSeconds);
  EXPECT_NE(bbs.Log().find("Carrier lost.\r\n"), std::string::npos) << bbs.Log();
  EXPECT_GT(fs::last_write_time(bbs.ExitInfoPath()), written_before);  // the record went back
  if (ending == Ending::SysopAltH || ending == Ending::DisplayCtrlKX) {
    EXPECT_TRUE(door.WaitForLineEnd()) << "the door's hang-up should cut the caller";
  }
}

std::vector<LineEndCase> AllCases() {
  std::vector<LineEndCase> cases;
  for (Ending e : {Ending::SysopAltH, Ending::DisplayCtrlKX, Ending::CallerHangsUp, Ending::BbsSighup}) {
    for (LineForm f : {LineForm::Stdio, LineForm::InheritedFd, LineForm::Tcp, LineForm::StdioPipes, LineForm::Unix,
                       LineForm::Listen}) {
      cases.push_back({e, f});
    }
  }
  // On two pipes the caller can go on one side only: nobody reads what the door sends.
  cases.push_back({Ending::CallerStopsReading, LineForm::StdioPipes});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWayOnEveryLine, LineEnd, ::testing::ValuesIn(AllCases()), [](const auto& p) {
  return std::string(LineEndingName(p.param.ending)) + "On" + kovi::testing::LineFormName(p.param.form);
});

// The sysop ends the session (Alt-Q) while the caller has stopped taking what the door
// sends but stays connected: the door's last output waits for the caller only a few
// seconds, not for the line's whole stall time.
TEST(SessionEndDrain, ACallerWhoStoppedReadingHoldsTheEndOnlyAFewSeconds) {
  RealDoorBbs bbs("norvel-end-");
  bbs.Install(fs::path(KOVI_BINARY_DIR) / "norvel");
  RealDoor door;
  door.Start(bbs, LineForm::InheritedFd, true);
  ASSERT_TRUE(door.WaitFor("Back a page")) << door.Got();
  door.SlowCaller(1, 1'000'000);  // from now on one byte, then nothing
  door.Send("\x1b[B");            // the bars are redrawn, and nobody reads them
  ASSERT_TRUE(door.WaitForUnread("Next page")) << "the bars were not redrawn";
  const RealClock::time_point from = RealClock::now();
  ASSERT_TRUE(door.SysopKey(std::string("\0\x10", 2)));
  const std::optional<int> code = door.WaitForExit(70s);
  ASSERT_TRUE(code.has_value()) << "the door did not end";
  const double seconds = kovi::testing::SecondsBetween(from, door.ExitedAt());
  std::printf("Alt-Q with a caller who stopped reading: the door ended %.3f s after the key\n", seconds);
  EXPECT_EQ(*code, 0);
  EXPECT_GT(seconds, 2.0) << "log:\n" << bbs.Log() << "standard error:\n" << bbs.Stderr();  // it waited a while
  EXPECT_LT(seconds, 15.0);
}

}  // namespace
