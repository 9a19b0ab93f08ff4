// What kovi-view draws for the messages a console server sends. Arbitrary messages
// must draw without fault, and every byte drawn must be one the renderer makes for a
// grid: text as UTF-8 glyphs, cursor moves, erases, SGR and the cursor's visibility,
// never an OSC, a DCS, another mode or a control byte of the server's. The program's
// screen must keep its cursor on the screen whatever its output.
//
// The input is a series of messages: a byte whose low bits choose the kind (a frame,
// the start of a program, program output, a refusal, or a tag of no kind), a byte of
// length, then that many bytes of body; a frame's body is repeated to the frame's size.
// The terminal's size changes with the length byte's high bits.
//
// Longest input (-max_len): 4096 bytes: some sixteen messages of up to 257 bytes each
// (kind, length and body).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/real/console_frame.h"
#include "platform/real/program_screen.h"
#include "tests/harness/terminal_bytes.h"
#include "tools/viewer/viewer_screen.h"

namespace {

constexpr char kTags[] = {'F', 'S', 'P', 'P', 'P', 'B', 'F', 'x'};

void Check(const std::string& drawn) {
  if (!kovi::testing::ForeignTerminalBytes(drawn).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  norvel::viewer::ViewerScreen screen;
  platform::ProgramScreen program;
  std::size_t at = 0;
  std::string body;
  std::string message;
  while (at + 2 <= size) {
    const char tag = kTags[data[at] & 7];
    const std::size_t length = data[at + 1];
    at += 2;
    const std::size_t taken = std::min(length, size - at);
    body.assign(reinterpret_cast<const char*>(data + at), taken);
    at += taken;
    if (tag == 'F') {
      // The body again and again to the frame's size (spaces when there is none).
      const std::size_t frame = platform::ConsoleFrame::kSize - 1;
      if (body.empty()) body.assign(frame, ' ');
      while (body.size() < frame) body.append(body, 0, std::min(body.size(), frame - body.size()));
    } else if (tag == 'P') {
      program.Feed(body);
      const platform::ConsoleGrid& grid = program.Grid();
      if (grid.WhereX() < 1 || grid.WhereX() > platform::ConsoleGrid::kCols || grid.WhereY() < 1 ||
          grid.WhereY() > platform::ConsoleGrid::kRows) {
        std::abort();
      }
    }
    const platform::TerminalSize terminal{(length >> 6) == 1 ? 10 : 0, (length >> 6) == 2 ? 40 : 0};
    message.assign(1, tag);
    message += body;
    Check(screen.Take(message, terminal));
    if (screen.Refused() && screen.Refused()->find_first_not_of(
                                " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                "abcdefghijklmnopqrstuvwxyz{|}~") != std::string::npos) {
      std::abort();
    }
  }
  return 0;
}
