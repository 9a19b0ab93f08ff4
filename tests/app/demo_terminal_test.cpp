// The demo as a sysop runs it: the door on the sample BBS in a real (pseudo-)terminal,
// answered with Enter or ended by the BBS's signal, ending with exit code 0 and the
// terminal exactly as it was; the door run by hand where no BBS is, and in a terminal too
// small for it. What "rafile diff" shows of the demo's changes is tested beside it.
#include <gtest/gtest.h>

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string>

#include "tests/app/demo_terminal_support.h"

namespace {

using namespace std::chrono_literals;
using demo_terminal::SameTerminal;
using demo_terminal::Terminal;

TEST(DemoInTerminal, RunsTheSampleBbsAndRestoresTheTerminal) {
  std::filesystem::path sample =
      std::filesystem::temp_directory_path() / ("norvel-demo-" + std::to_string(std::random_device{}()));
  Terminal term;
  termios before = term.Settings();
  term.Start(KOVI_SOURCE_DIR "/tools/run-sample", KOVI_BINARY_DIR, sample.string());

  ASSERT_TRUE(term.ReadUntil("NORVEL v1.0")) << term.Output();
  EXPECT_FALSE(SameTerminal(term.Settings(), before)) << "the door should put the terminal in raw mode";
  int code = term.EnterUntilExit();
  EXPECT_EQ(code, 0) << term.Output();
  EXPECT_TRUE(SameTerminal(term.Settings(), before));
  const std::string& out = term.Output();
  auto entered = out.find("\x1b[?1049h");
  auto left = out.rfind("\x1b[?1049l");
  ASSERT_NE(entered, std::string::npos);
  ASSERT_NE(left, std::string::npos);
  EXPECT_LT(entered, left);
  // The changed user record went back to the BBS.
  EXPECT_TRUE(std::filesystem::exists(sample / "RA" / "EXITINFO.BBS"));
  std::filesystem::remove_all(sample);
}

// A sysop trying the door by hand where no BBS is: the door stops at once, and its reason
// is still on the terminal afterwards, below the alternate screen it drew on, with the
// places it looked in.
TEST(DoorInTerminal, StoppedAtOnceLeavesItsReasonOnTheTerminal) {
  std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("norvel-nobbs-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(empty);
  Terminal term;
  termios before = term.Settings();
  term.StartDoor(KOVI_BINARY_DIR "/norvel", empty.string());
  EXPECT_EQ(term.WaitForExit(), 0) << term.Output();
  EXPECT_TRUE(SameTerminal(term.Settings(), before));
  const std::string& out = term.Output();
  const auto left = out.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos) << out;
  const std::string after = out.substr(left);
  EXPECT_NE(after.find("norvel: No BBS system detected, halting !\r\nnorvel: Config.RA: tried " +
                       (empty / "Config.RA").string() + "\r\nnorvel: RA is not set"),
            std::string::npos)
      << after;
  EXPECT_EQ(after.find("\u25A0"), std::string::npos) << after;
  std::filesystem::remove_all(empty);
}

// The door in a terminal one row short of its screen: a notice on the last row instead of
// a silently lost status line, and the whole screen once the window is large enough,
// drawn at once while the door waits for a key.
TEST(DemoInTerminal, ASmallTerminalGetsANoticeAndTheWholeScreenOnceEnlarged) {
  std::filesystem::path sample =
      std::filesystem::temp_directory_path() / ("norvel-small-" + std::to_string(std::random_device{}()));
  Terminal term(24, 80);
  term.Start(KOVI_SOURCE_DIR "/tools/run-sample", KOVI_BINARY_DIR, sample.string());
  ASSERT_TRUE(term.ReadUntil("Terminal 80x24 is too small for the 80x25 console: enlarge it to see every row")) << term.Output();
  ASSERT_TRUE(term.ReadUntil("NORVEL v1.0")) << term.Output();  // drawn as the door waits for a key
  const std::size_t before = term.Output().size();
  EXPECT_EQ(term.Output().find("\x1b[25"), std::string::npos) << "no row 25 on a terminal of 24";
  term.Resize(25, 80);
  ASSERT_TRUE(term.ReadUntil("\x1b[25")) << term.Output().substr(before);
  const std::string redrawn = term.Output().substr(before);
  EXPECT_NE(redrawn.find("\x1b[2J"), std::string::npos) << redrawn;
  EXPECT_NE(redrawn.find("NORVEL v1.0"), std::string::npos) << redrawn;
  int code = term.EnterUntilExit();
  EXPECT_EQ(code, 0) << term.Output();
  std::filesystem::remove_all(sample);
}

// The BBS ends a door with SIGTERM, or with SIGHUP when the caller is gone: the session
// end still runs once, writes EXITINFO.BBS back and restores the terminal.
class DoorSignalled : public ::testing::TestWithParam<int> {};

TEST_P(DoorSignalled, EndsThroughTheSessionEnd) {
  std::filesystem::path sample =
      std::filesystem::temp_directory_path() / ("norvel-signal-" + std::to_string(std::random_device{}()));
  Terminal term;
  termios before = term.Settings();
  term.Start(KOVI_SOURCE_DIR "/tools/run-sample", KOVI_BINARY_DIR, sample.string());
  ASSERT_TRUE(term.ReadUntil("NORVEL v1.0")) << term.Output();
  auto exit_info = sample / "RA" / "EXITINFO.BBS";
  // Dated an hour back, so that the door's write-back shows in the time however coarse
  // the file system's clock is.
  auto written_before = std::filesystem::last_write_time(exit_info) - 1h;
  std::filesystem::last_write_time(exit_info, written_before);
  term.Signal(GetParam());
  EXPECT_EQ(term.WaitForExit(), 0) << term.Output();
  EXPECT_TRUE(SameTerminal(term.Settings(), before));
  EXPECT_GT(std::filesystem::last_write_time(exit_info), written_before);
  std::filesystem::remove_all(sample);
}

INSTANTIATE_TEST_SUITE_P(FromTheBbs, DoorSignalled, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& p) { return p.param == SIGTERM ? std::string("Term") : std::string("HangUp"); });

}  // namespace
