// How soon the real door ends once its caller's line goes: for each way a line goes (the
// sysop's Alt-H, a Ctrl-K X in a display, the caller hanging up, a caller on two pipes who
// stops reading, SIGHUP and SIGTERM from the BBS) on each kind of line, the time from that
// moment to the door's exit, median and worst of a few runs. The tests assert what
// happens then (the exit code, the log, the record written back) with a deadline far
// from these figures; this prints the figures.
//
// Usage: bench_line_end [path-to-norvel] [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench/door_fixture.h"
#include "tests/harness/line_ending.h"
#include "tests/harness/real_door.h"

namespace {

using kovi::testing::LineForm;
using kovi::testing::RealClock;
using kovi::testing::RealDoor;
using kovi::testing::RealDoorBbs;

using Ending = kovi::testing::LineEnding;

// One run: the seconds from the line's going to the door's exit, or nothing when the
// door did not get as far as its first key wait or did not end.
std::optional<double> EndOnce(const bench::fs::path& door_binary, Ending ending, LineForm form) {
  RealDoorBbs bbs("norvel-bench-end-");
  bbs.Install(door_binary);
  kovi::testing::PrepareLineEnding(bbs, ending);
  RealDoor door;
  door.Start(bbs, form, true);
  if (!door.WaitFor("Back a page")) return std::nullopt;
  const std::optional<RealClock::time_point> from = kovi::testing::EndTheLine(door, ending);
  if (!from) return std::nullopt;
  if (!door.WaitForExit(std::chrono::seconds(70))) return std::nullopt;
  return kovi::testing::SecondsBetween(*from, door.ExitedAt());
}

void Measure(const bench::fs::path& door, Ending ending, LineForm form, int runs) {
  std::vector<double> seconds;
  int failed = 0;
  for (int i = 0; i < runs; ++i) {
    const std::optional<double> s = EndOnce(door, ending, form);
    if (s) {
      seconds.push_back(*s);
    } else {
      ++failed;
    }
  }
  std::printf("%-22s %-11s", kovi::testing::LineEndingName(ending), kovi::testing::LineFormName(form));
  if (!seconds.empty()) {
    std::sort(seconds.begin(), seconds.end());
    std::printf(" median %8.3f ms, worst %8.3f ms", 1000 * seconds[seconds.size() / 2], 1000 * seconds.back());
  }
  if (failed > 0) std::printf(" (%d of %d runs did not start or end)", failed, runs);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const bench::fs::path door = argc > 1 ? bench::fs::path(argv[1]) : bench::DefaultDoor();
  const int runs = argc > 2 ? std::stoi(argv[2]) : 3;
  std::printf("from the line's going to the door's exit, %d runs each:\n", runs);
  for (Ending e : {Ending::SysopAltH, Ending::DisplayCtrlKX, Ending::CallerHangsUp, Ending::BbsSighup,
                   Ending::BbsSigterm}) {
    for (LineForm f : {LineForm::Stdio, LineForm::InheritedFd, LineForm::Tcp, LineForm::StdioPipes, LineForm::Unix,
                       LineForm::Listen}) {
      Measure(door, e, f, runs);
    }
  }
  // On two pipes the caller can go on one side only: nobody reads what the door sends.
  Measure(door, Ending::CallerStopsReading, LineForm::StdioPipes, runs);
  return 0;
}
