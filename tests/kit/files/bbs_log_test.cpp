// Lines appended to the BBS system log, in both of the BBS's line forms.
#include "kit/files/bbs_log.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "kit/session/door_state.h"
#include "platform/sim/sim_platform.h"
#include "tests/kit/files/temp_dir.h"

namespace kovi {
namespace {

// Each test sends lines through BbsLog and compares the file's bytes in a temporary directory with
// the expected text. SetUp fixes the simulated clock, the node number and the log path in the
// shared door state, and a test changes one of these before its next call. The last test forks a
// second writer onto the same log.
class BbsLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDoorState(sim_);
    sim_.SetDateTime({1996, 3, 5, 2, 14, 7, 9, 0});
    // The node number stands in for "*n": node 3 writes RA3.LOG and node 123 writes RA123.LOG.
    LogPath(dir_ / "ra*n.log");
    Door().NodeNumber = 3;
  }
  // A failed ASSERT_LE returns from this helper only, so the test runs on with the earlier path
  // still set.
  static void LogPath(std::string_view path) {
    ASSERT_LE(path.size(), 60u) << "a log path longer than its CONFIG.RA field";
    Set(Door().ConfigImage, config_ra::LogPath, path);
  }
  static void ShortLines(bool on) {
    Set(Door().ConfigImage, config_ra::ShortLogLines, on ? 1 : 0);
  }

  testing::TempDir dir_;
  // Declared after dir_, whose path its initializer reads.
  platform::SimPlatform sim_{dir_.path().string()};
};

TEST_F(BbsLogTest, LongLinesCarryDateTimeAndNodeAndAppend) {
  BbsLog("Carrier lost.");
  sim_.SetDateTime({1996, 12, 25, 3, 0, 0, 1, 0});
  BbsLog("Keyboard inactivity timeout. User disconnected.");
  EXPECT_EQ(dir_.Read("RA3.LOG"),
            "> 05-Mar 14:07:09 RA03 Carrier lost.\r\n"
            "> 25-Dec 00:00:01 RA03 Keyboard inactivity timeout. User disconnected.\r\n");
}

TEST_F(BbsLogTest, ShortLinesHaveTimeAndTwoSpaces) {
  ShortLines(true);
  BbsLog("Carrier lost.");
  EXPECT_EQ(dir_.Read("RA3.LOG"), "> 14:07:09  Carrier lost.\r\n");
}

// The tag is padded to two digits but the file name is not: node 3 gives RA03 in RA3.LOG.
TEST_F(BbsLogTest, NodeTagHasAtLeastTwoDigits) {
  for (std::uint8_t node : {12, 123}) {
    Door().NodeNumber = node;
    BbsLog("x");
  }
  EXPECT_EQ(dir_.Read("RA12.LOG"), "> 05-Mar 14:07:09 RA12 x\r\n");
  EXPECT_EQ(dir_.Read("RA123.LOG"), "> 05-Mar 14:07:09 RA123 x\r\n");
}

TEST_F(BbsLogTest, AppendsToAnExistingLogWhateverItsCase) {
  LogPath(dir_ / "system.log");
  dir_.Write("system.log", "> earlier line\r\n");
  BbsLog("Carrier lost.");
  EXPECT_EQ(dir_.Read("system.log"), "> earlier line\r\n> 05-Mar 14:07:09 RA03 Carrier lost.\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "SYSTEM.LOG"));
}

TEST_F(BbsLogTest, AnUnwritableLogIsSwallowed) {
  LogPath(dir_ / "missing/dir/ra.log");
  EXPECT_NO_THROW(BbsLog("Carrier lost."));
  LogPath("");
  EXPECT_NO_THROW(BbsLog("Carrier lost."));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

}  // namespace
}  // namespace kovi

namespace kovi {
namespace {

// Two nodes whose first lines both find no log: the second never empties the first's.
TEST_F(BbsLogTest, NodesStartingTheLogTogetherLoseNoLine) {
  constexpr int kLines = 200;
  for (int round = 0; round < 20; ++round) {
    std::filesystem::remove(dir_.path() / "RA3.LOG");
    // The pipe is a starting gate: the child blocks in read until the parent writes its byte, so
    // both begin appending at nearly the same time.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    if (child == 0) {
      char c;
      if (read(go[0], &c, 1) != 1) _exit(2);
      for (int i = 0; i < kLines; ++i) BbsLog("child");
      // _exit skips destructors and exit handlers, so the child never runs the fixture's cleanup.
      _exit(0);
    }
    ASSERT_EQ(write(go[1], "x", 1), 1);
    for (int i = 0; i < kLines; ++i) BbsLog("parent");
    int status = 0;
    // The child must have ended before the log is read and its lines counted.
    waitpid(child, &status, 0);
    close(go[0]);
    close(go[1]);
    std::string log = dir_.Read("RA3.LOG");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2 * kLines) << "round " << round;
  }
}

}  // namespace
}  // namespace kovi
