// A door with an open session, its text device installed and a caller on a simulated
// line, for the local emulation tests: bytes written go through the whole text pipeline,
// and the test looks at the local screen and at what reached the caller.
#pragma once

#include <cstdint>
#include <string>

#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "platform/sim/sim_line.h"
#include "platform/sim/sim_platform.h"

namespace kovi::testing {

// Control bytes as <hex>, so that a failing case shows them.
inline std::string Visible(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes) {
    auto b = static_cast<std::uint8_t>(ch);
    if (b >= 0x20 && b < 0x7F) {
      out += ch;
    } else {
      out += {'<', kHex[b >> 4], kHex[b & 15], '>'};
    }
  }
  return out;
}

class EmulationRig {
 public:
  // Page 10 shows no status line; any page below it keeps rows 24 and 25 for one.
  explicit EmulationRig(std::uint8_t status_page = 10) : sim_("/tmp") {
    ResetDoorState(sim_);
    sim_.ConnectLine();
    Door().FossilPort = 0;
    Door().SessionOpen = true;
    Door().DoorDeviceInstalled = true;
    Set(Door().ExitInfo, exit_info::StatusLinePage, status_page);
    if (status_page < 10) Screen().SetWindow(1, 1, 80, 23);
  }

  platform::ConsoleGrid& Screen() { return sim_.Console(); }
  // What the caller received since the last look, control bytes shown as <hex>.
  std::string Sent() { return Visible(sim_.Line().TakeSent()); }

  // Row 1 filled with "a", row 2 with "b" and so on to "y", in attribute 7, written
  // straight into the cells; the cursor stays.
  void FillRows() {
    for (int y = 1; y <= platform::ConsoleGrid::kRows; ++y) {
      for (int x = 1; x <= platform::ConsoleGrid::kCols; ++x) Put(x, y, static_cast<char>('a' + y - 1));
    }
  }
  void Put(int x, int y, char ch) {
    auto at = static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2);
    Screen().Memory()[at] = static_cast<std::uint8_t>(ch);
    Screen().Memory()[at + 1] = 7;
  }
  // The characters of one screen column, top to bottom.
  std::string Column(int x) {
    std::string column;
    for (int y = 1; y <= platform::ConsoleGrid::kRows; ++y) column += static_cast<char>(Screen().CharAt(x, y));
    return column;
  }
  // Every character on the screen other than a blank, in reading order.
  std::string Drawn() {
    std::string drawn;
    for (int y = 1; y <= platform::ConsoleGrid::kRows; ++y) {
      for (char ch : Screen().RowText(y)) {
        if (ch != ' ') drawn += ch;
      }
    }
    return Visible(drawn);
  }

 private:
  platform::SimPlatform sim_;
};

}  // namespace kovi::testing
