// What goes between a door serving its local console on a socket and a viewer: the door
// sends the whole screen as one message whenever it changed (and when a viewer attaches);
// the viewer sends the sysop's keys, already in PC form (an extended key is 0 and its
// scan code). The socket keeps message boundaries (SOCK_SEQPACKET).
//
// While the door runs a program, the program has a pseudo-terminal for its console: the
// door sends kProgramStarts, then the program's output as it comes, as kProgramOutput
// messages of terminal bytes, and the viewer sends the bytes its terminal gives, unchanged;
// the next frame means the program has ended. A viewer that cannot be served because
// another one is attached gets one kRefused message with the reason, and is closed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console_grid.h"

namespace platform {

namespace console_message {
inline constexpr std::uint8_t kProgramStarts = 'S';
inline constexpr std::uint8_t kProgramOutput = 'P';
inline constexpr std::uint8_t kRefused = 'B';
// The longest message either side sends: a frame.
inline constexpr std::size_t kLongest = 1 + ConsoleGrid::kBytes + 4;
}  // namespace console_message

struct ConsoleFrame {
  static constexpr std::uint8_t kTag = 'F';
  // The tag, the 4000 bytes of cells, the cursor column and row on the screen (from 1),
  // whether the cursor is shown, and the bells rung since the last frame.
  static constexpr std::size_t kSize = 1 + ConsoleGrid::kBytes + 4;

  std::array<std::uint8_t, ConsoleGrid::kBytes> cells{};
  std::uint8_t cursor_x = 1;
  std::uint8_t cursor_y = 1;
  bool cursor_visible = true;
  std::uint8_t bells = 0;

  static ConsoleFrame Of(const ConsoleGrid& grid, bool cursor_visible, int bells);
  std::string Encode() const;
  static std::optional<ConsoleFrame> Decode(std::string_view message);
  // Puts the frame on a grid: the cells, and the cursor with the window the whole screen.
  void ShowOn(ConsoleGrid& grid) const;
  bool SameScreen(const ConsoleFrame& other) const;
};

}  // namespace platform
