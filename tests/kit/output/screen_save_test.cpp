// Video detection and saving and restoring the local screen.
#include <gtest/gtest.h>

#include "kit/output/screen_save.h"
#include "kit/output/video.h"
#include "kit/session/door_state.h"
#include "platform/sim/sim_platform.h"

namespace kovi {
namespace {

// Checks which video segment is chosen, then what saving and restoring brings back. The fuller
// round trips fill the screen with one letter, save a rectangle, overwrite the screen with another
// letter and hand the saved block over to RestoreScreen, so a cell that shows the first letter
// again came from the block. Door(), TextAttr() and the console grid carry the state between these
// steps.
class ScreenSave : public ::testing::Test {
 protected:
  ScreenSave() : sim_("/tmp") { ResetDoorState(sim_); }
  platform::ConsoleGrid& Screen() { return sim_.Console(); }
  void Fill(char c, std::uint8_t attr) {
    TextAttr() = attr;
    Screen().SetWindow(1, 1, 80, 25);
    // Stops one cell short of the full screen, because a write to the last cell would scroll the
    // window; 80,25 is therefore left unfilled.
    for (int i = 0; i < 80 * 25 - 1; ++i) Screen().WriteChar(static_cast<std::uint8_t>(c));
  }
  platform::SimPlatform sim_;
};

TEST_F(ScreenSave, VideoSegmentFollowsTheAdapter) {
  struct Case {
    std::uint8_t mode;
    std::optional<std::uint16_t> desqview;
    std::uint16_t segment;
    bool present;
  };
  // Mode 7 gives B000 and mode 3 gives B800, but a DESQview buffer takes the place of either.
  for (Case c : {Case{3, std::nullopt, 0xB800, false}, Case{7, std::nullopt, 0xB000, false},
                 Case{3, std::uint16_t{0x5A00}, 0x5A00, true}, Case{7, std::uint16_t{0x5A00}, 0x5A00, true}}) {
    sim_.SetVideoMode(c.mode);
    sim_.SetDesqviewBuffer(c.desqview);
    DetectVideo();
    EXPECT_EQ(Door().VideoSegment, c.segment);
    EXPECT_EQ(Door().DesqviewPresent, c.present);
  }
}

TEST_F(ScreenSave, FullScreenComesBackWithCursorColourAndStatusPage) {
  Fill('a', 0x1E);
  Screen().GotoXY(12, 7);
  TextAttr() = 0x1E;
  // Differs from TextAttr, so the checks after the restore can tell which of the two colours comes
  // back.
  Door().RemoteAttr = 0x4F;
  Set(Door().ExitInfo, exit_info::StatusLinePage, 3);
  auto saved = SaveScreen(1, 1, 80, 25);
  ASSERT_EQ(saved->cells.size(), 4000u);

  Fill('z', 0x07);
  Screen().GotoXY(1, 1);
  Door().RemoteAttr = 0x07;
  Set(Door().ExitInfo, exit_info::StatusLinePage, 10);
  RestoreScreen(std::move(saved));

  EXPECT_EQ(Screen().CharAt(40, 12), 'a');
  EXPECT_EQ(Screen().AttrAt(40, 12), 0x1E);
  EXPECT_EQ(Screen().WhereX(), 12);
  EXPECT_EQ(Screen().WhereY(), 7);
  // The colour that goes on is the one the caller's terminal had when the screen was saved.
  EXPECT_EQ(TextAttr(), 0x4F);
  EXPECT_EQ(Door().RemoteAttr, 0x4F);
  // The page shown at the time of saving is drawn again, with its window.
  EXPECT_EQ(Get(Door().ExitInfo, exit_info::StatusLinePage), 3);
  EXPECT_EQ(Screen().WindowBottom(), 23);
}

TEST_F(ScreenSave, PartOfTheScreenLeavesTheStatusLineAlone) {
  Fill('a', 0x07);
  Set(Door().ExitInfo, exit_info::StatusLinePage, 10);
  // The arguments are column, row, width and height: columns 21 to 60 and rows 6 to 15, which at
  // two bytes a cell make 40 * 10 * 2 = 800.
  auto saved = SaveScreen(21, 6, 40, 10);
  ASSERT_EQ(saved->cells.size(), 800u);
  Fill('z', 0x70);
  Set(Door().ExitInfo, exit_info::StatusLinePage, 5);
  RestoreScreen(std::move(saved));
  EXPECT_EQ(Screen().CharAt(21, 6), 'a');
  EXPECT_EQ(Screen().CharAt(60, 15), 'a');
  EXPECT_EQ(Screen().CharAt(20, 6), 'z');
  EXPECT_EQ(Screen().CharAt(61, 15), 'z');
  EXPECT_EQ(Screen().CharAt(21, 16), 'z');
  EXPECT_EQ(Get(Door().ExitInfo, exit_info::StatusLinePage), 5);
}

TEST_F(ScreenSave, EmptyRectangleSavesNothing) {
  // Even an empty rectangle gives a block that can be looked into and handed back.
  auto saved = SaveScreen(1, 1, 0, 0);
  EXPECT_TRUE(saved->cells.empty());
  RestoreScreen(std::move(saved));
}

}  // namespace
}  // namespace kovi
