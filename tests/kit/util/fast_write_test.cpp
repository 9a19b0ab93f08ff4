// Direct writes of status-line text into the video buffer.
#include "kit/util/fast_write.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/util/text.h"
#include "platform/sim/sim_platform.h"

namespace kovi {
namespace {

// Checks what FastWrite leaves in the simulated console: characters, attributes and an unmoved
// cursor. SetUp attaches the simulator through ResetDoorState before it clears the screen, so a
// test starts from blank cells and can count what was written. FastWrite takes columns and rows
// from 0, while the console is read from 1.
class FastWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDoorState(sim_);
    LocalScreen().ClrScr();
  }
  // Cells on a screen row (from 0) that no longer hold the blank the screen was cleared to.
  int WrittenCells(int row) {
    int n = 0;
    for (int x = 1; x <= 80; ++x) n += sim_.Console().CharAt(x, row + 1) != ' ';
    return n;
  }
  platform::SimPlatform sim_{std::filesystem::temp_directory_path().string()};
};

TEST_F(FastWriteTest, StoresCharactersInTextAttrWithoutMovingTheCursor) {
  TextAttr() = 0x1E;
  LocalScreen().GotoXY(5, 6);
  FastWrite(3, 23, "A\x07\x0D`A14:");
  const auto& screen = sim_.Console();
  // Column 3 and row 23 are the console's column 4 and row 24, so the eight characters fill
  // columns 4 to 11 and column 12 keeps 0x07. The bell and carriage return are stored as cells.
  EXPECT_EQ(screen.RowText(24).substr(3, 8), std::string("A\x07\x0D`A14:"));
  EXPECT_EQ(screen.AttrAt(4, 24), 0x1E);
  EXPECT_EQ(screen.AttrAt(11, 24), 0x1E);
  EXPECT_EQ(screen.AttrAt(12, 24), 0x07);
  EXPECT_EQ(screen.WhereX(), 5);
  EXPECT_EQ(screen.WhereY(), 6);
}

TEST_F(FastWriteTest, IsCutAtTheEndOfTheRow) {
  // Only columns 70 to 79 are left, so 10 of the 20 characters are stored.
  FastWrite(70, 24, RepeatChar('x', 20));
  EXPECT_EQ(WrittenCells(24), 10);
  EXPECT_EQ(WrittenCells(23), 0);
  FastWrite(0, 10, RepeatChar('y', 100));
  EXPECT_EQ(WrittenCells(10), 80);
  EXPECT_EQ(WrittenCells(11), 0);
}

TEST_F(FastWriteTest, WritesNothingFromColumnEightyOn) {
  FastWrite(80, 24, "zz");
  FastWrite(255, 3, "zz");
  for (int row = 0; row < 25; ++row) EXPECT_EQ(WrittenCells(row), 0) << row;
}

TEST_F(FastWriteTest, RowAbove24IsAProgrammingError) {
  EXPECT_THROW(FastWrite(0, 25, "x"), ProgramStop);
  EXPECT_EQ(Door().FailureCode, failure::kProgramming);
  EXPECT_EQ(Door().ExitCode, 255);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(WrittenCells(row), 0) << row;
}

}  // namespace
}  // namespace kovi
