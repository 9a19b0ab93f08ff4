// What the viewer draws on the sysop's terminal for the messages a door sends (see
// platform/real/console_frame.h): the door's screen from each frame, and while the door
// runs a program, that program's screen as read from its output. Both are grids drawn by
// the console's terminal renderer, so every byte the terminal gets is the renderer's:
// glyphs, colours, cursor moves and the cursor's visibility, never a byte of the
// server's as it came.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/console_grid.h"
#include "platform/real/program_screen.h"
#include "platform/real/terminal_renderer.h"

namespace norvel::viewer {

class ViewerScreen {
 public:
  // The bytes that bring the terminal (now of `size`) to what the message shows; empty
  // when it shows nothing new. A refusal is kept for Refused(); a message of no known
  // kind, or program output outside a program, changes nothing.
  std::string Take(std::string_view message, platform::TerminalSize size = {});

  // A program runs: what is typed goes to it as it is.
  bool Program() const { return program_.has_value(); }
  // The door's reason for turning the viewer away, fit to print; nothing until one came.
  const std::optional<std::string>& Refused() const { return refused_; }

 private:
  platform::ConsoleGrid door_;
  std::optional<platform::ProgramScreen> program_;
  platform::TerminalRenderer renderer_;
  std::optional<std::string> refused_;
};

}  // namespace norvel::viewer
