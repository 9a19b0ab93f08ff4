// The BBS's SIGHUP or SIGTERM at random moments of a door's life, on the real program:
// from its first instruction (a millisecond or two after exec) through the start, the
// session and its end to the exit, and in every other run 0 to 3 ms after the caller hung
// up, while the door is already ending.
// No door may die by the signal: each ends with its own exit code (0 for all of these),
// and a door whose session had opened (the caller got its first bytes) has written
// EXITINFO.BBS back. Several doors run at once; the seed that chose the moments is
// printed, and KOVI_SEED=N runs with seed N.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/child_signal.h"
#include "tests/harness/file_text.h"
#include "tests/harness/real_door.h"
#include "tests/harness/test_seed.h"

namespace {

namespace fs = std::filesystem;
using kovi::testing::RealClock;
using kovi::testing::RealDoor;
using kovi::testing::RealDoorBbs;
using namespace std::chrono_literals;

constexpr int kRounds = 15;
constexpr int kDoorsAtOnce = 8;
// The moments lie within the first this many milliseconds after the door's first
// instruction: its start, its first screens and its wait for the caller's first key.
constexpr int kLatestMomentMs = 300;

struct SignalRun {
  std::unique_ptr<RealDoorBbs> bbs;
  std::unique_ptr<RealDoor> door;
  std::string exit_info_before;
  int signal = SIGTERM;
  bool after_hang_up = false;  // the caller hangs up at the moment, the signal follows
  int moment_ms = 0;
  int after_drop_us = 0;
  RealClock::time_point started;
  bool sent = false;
};

// The signals the door blocks, as bits of the mask /proc shows (bit n-1 for signal n).
constexpr unsigned long long kHeldBits = (1ULL << (SIGHUP - 1)) | (1ULL << (SIGTERM - 1));

bool SignalsHeld(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) != 0) continue;
    return (std::stoull(line.substr(7), nullptr, 16) & kHeldBits) == kHeldBits;
  }
  return false;
}

bool HeapMapped(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.ends_with("[heap]")) return true;
  }
  return false;
}

bool RunsTheDoor(pid_t pid) {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  return !error && exe == fs::canonical(fs::path(KOVI_BINARY_DIR) / "norvel", error);
}

// True once code of the door's own has run: the process runs the door's program (it is
// past exec, not the test's copy from fork) and holds the signals (the door's first
// instruction does that) or, should a door fail to, its first allocation has made a heap.
// Before that the process is in the dynamic loader, where no code of the door's can do
// anything about a signal.
bool PastTheLoader(pid_t pid) { return RunsTheDoor(pid) && (SignalsHeld(pid) || HeapMapped(pid)); }

std::string Describe(const SignalRun& run) {
  return std::string(run.signal == SIGHUP ? "SIGHUP" : "SIGTERM") + " " +
         (run.after_hang_up ? std::to_string(run.after_drop_us) + " us after a hang-up " : "") + "at " +
         std::to_string(run.moment_ms) + " ms";
}

// Sends each door its signal at its moment, counted from its start, but never before its
// own code has run (hanging its caller up first, when so), reading what the doors send
// meanwhile, until every door has ended.
void RunRound(std::vector<SignalRun>& runs) {
  const auto give_up = RealClock::now() + kovi::testing::kRealDoorPatience;
  for (bool all_ended = false; !all_ended && RealClock::now() < give_up;) {
    all_ended = true;
    for (SignalRun& run : runs) {
      if (run.door->Reap()) continue;
      all_ended = false;
      run.door->Read(0);
      if (run.sent || RealClock::now() < run.started + std::chrono::milliseconds(run.moment_ms)) continue;
      if (!PastTheLoader(run.door->Pid())) continue;
      if (run.after_hang_up) {
        run.door->Drop();
        const auto at = RealClock::now() + std::chrono::microseconds(run.after_drop_us);
        while (RealClock::now() < at) {
        }
      }
      kovi::testing::SignalChild(run.door->Pid(), run.signal);
      run.sent = true;
    }
    std::this_thread::sleep_for(100us);
  }
}

TEST(SignalMoment, NoSignalFromTheFirstInstructionToTheExitEndsTheDoorByTheSignal) {
  const std::optional<unsigned> seed = kovi::testing::TestSeed();
  ASSERT_TRUE(seed.has_value()) << "KOVI_SEED is not a number: " << std::getenv("KOVI_SEED");
  std::mt19937 random(*seed);
  std::printf("seed %u (KOVI_SEED=%u chooses the same moments again)\n", *seed, *seed);
  int opened = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<SignalRun> runs(kDoorsAtOnce);
    for (int i = 0; i < kDoorsAtOnce; ++i) {
      SignalRun& run = runs[static_cast<std::size_t>(i)];
      run.signal = std::uniform_int_distribution<int>(0, 1)(random) == 0 ? SIGHUP : SIGTERM;
      // A quarter of the doors get theirs as soon as their own code runs, the moment a
      // door that did not hold its signals at once would die of it; half of them 0 to
      // 3 ms after a hang-up, while they are ending.
      run.after_hang_up = i % 2 == 1;
      run.moment_ms = i % 4 == 0 ? 0 : std::uniform_int_distribution<int>(2, kLatestMomentMs)(random);
      run.after_drop_us = std::uniform_int_distribution<int>(0, 3000)(random);
      run.bbs = std::make_unique<RealDoorBbs>("norvel-signal-");
      run.bbs->Install(fs::path(KOVI_BINARY_DIR) / "norvel");
      run.exit_info_before = kovi::testing::FileText(run.bbs->ExitInfoPath());
      run.door = std::make_unique<RealDoor>();
    }
    for (SignalRun& run : runs) {
      run.door->Start(*run.bbs, kovi::testing::LineForm::Stdio, false);
      run.started = RealClock::now();
    }
    RunRound(runs);
    for (const SignalRun& run : runs) {
      const std::string where = Describe(run) + "\nstandard error: " + run.bbs->Stderr() + "\nlog: " + run.bbs->Log();
      ASSERT_TRUE(run.door->ExitCode().has_value()) << "the door did not end: " << where;
      EXPECT_EQ(*run.door->ExitCode(), 0) << (*run.door->ExitCode() > 128 ? "ended by the signal: " : "") << where;
      if (run.door->Got().empty()) continue;
      ++opened;
      EXPECT_NE(kovi::testing::FileText(run.bbs->ExitInfoPath()), run.exit_info_before)
          << "EXITINFO.BBS was not written back: " << where;
    }
  }
  std::printf("%d doors signalled, %d of them after their session had opened\n", kRounds * kDoorsAtOnce, opened);
}

}  // namespace
