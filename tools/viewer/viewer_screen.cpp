/*
 * Turns each door message into terminal output, keeping the door's grid and, while a program runs,
 * that program's screen. One renderer draws both, so switching between them is just another frame.
 * A refusal draws nothing and is only stored.
 */
#include "tools/viewer/viewer_screen.h"

#include <cstdint>

#include "platform/real/console_frame.h"
#include "tools/viewer/server_text.h"

namespace norvel::viewer {

namespace message = platform::console_message;

std::string ViewerScreen::Take(std::string_view m, platform::TerminalSize size) {
  if (m.empty()) return {};
  const auto tag = static_cast<std::uint8_t>(m[0]);
  if (tag == message::kRefused) {
    refused_ = ServerText(m.substr(1));
    return {};
  }
  if (tag == message::kProgramStarts) {
    program_.emplace();  // a blank 80 x 25 terminal, as the program's pseudo-terminal starts
  } else if (tag == message::kProgramOutput) {
    if (!program_) return {};
    program_->Feed(m.substr(1));
  } else if (std::optional<platform::ConsoleFrame> frame = platform::ConsoleFrame::Decode(m)) {
    program_.reset();  // the door's screen is back
    frame->ShowOn(door_);
    return renderer_.Frame(door_, frame->cursor_visible, frame->bells > 0, size);
  } else {
    return {};
  }
  // Only a program's start or its output gets here, and both leave program_ set, so the
  // dereference holds.
  platform::ConsoleGrid& grid = program_->Grid();
  return renderer_.Frame(grid, program_->CursorVisible(), grid.TakeBells() > 0, size);
}

}  // namespace norvel::viewer
