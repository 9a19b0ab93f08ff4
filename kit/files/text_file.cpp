#include "kit/files/text_file.h"

#include <algorithm>

#include "kit/session/door_state.h"
#include "kit/session/halt.h"

namespace kovi {
namespace {

constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;

// Makes sure a byte is waiting in the buffer unless the text has ended; false at the end.
bool Fill(TextFile& text) {
  if (text.next < text.filled) return true;
  if (text.at_end || !text.file.IsOpen()) return false;
  platform::IoResult got = text.file.Read(text.buffer);
  if (got.error != platform::DosError::None) RunTimeFailure(failure::kDiskRead);
  text.filled = got.count;
  text.next = 0;
  if (got.count == 0) text.at_end = true;
  return got.count > 0;
}

// The next byte without taking it; false at the end of the text. A Ctrl-Z is the end.
bool Peek(TextFile& text, std::uint8_t& byte) {
  if (!Fill(text)) return false;
  byte = text.buffer[text.next];
  if (byte != kCtrlZ) return true;
  text.at_end = true;
  text.filled = text.next;  // nothing after the Ctrl-Z is ever read
  return false;
}

}  // namespace

bool OpenTextFile(TextFile& text, std::string_view path) {
  // Set back field by field: a fresh TextFile would put a second buffer on the stack.
  text.file = platform::DosFile();
  text.name = {};
  text.filled = text.next = 0;
  text.at_end = false;
  platform::OpenResult opened = Host().Files().Open(path, platform::open_mode::kRead | platform::open_mode::kCompat);
  if (!opened.ok()) return false;
  text.file = std::move(opened.file);
  text.name = path;
  return true;
}

bool TextEof(TextFile& text) {
  std::uint8_t ignored = 0;
  return !Peek(text, ignored);
}

ShortString ReadTextLine(TextFile& text, std::size_t max_length) {
  max_length = std::min<std::size_t>(max_length, ShortString::kCapacity);
  ShortString line;
  // A CR belongs to the line end when an LF or the end of the text follows it; a CR
  // anywhere else is an ordinary character. The line is what comes before the LF with a
  // last CR left off, cut to `max_length`: taken a buffered run at a time, a run's last
  // CR waits until the byte after it shows which it is.
  bool pending_cr = false;
  const auto append = [&](const std::uint8_t* from, std::size_t count) {
    if (line.size() >= max_length) return;
    line += std::string_view(reinterpret_cast<const char*>(from), std::min(count, max_length - line.size()));
  };
  while (Fill(text)) {
    const std::uint8_t* const start = text.buffer.data() + text.next;
    const std::uint8_t* const end = text.buffer.data() + text.filled;
    const std::uint8_t* const stop =
        std::find_if(start, end, [](std::uint8_t b) { return b == kLineFeed || b == kCtrlZ; });
    if (stop != start) {
      if (pending_cr) append(&kCarriageReturn, 1);
      pending_cr = stop[-1] == kCarriageReturn;
      append(start, static_cast<std::size_t>(stop - start) - (pending_cr ? 1 : 0));
    }
    if (stop == end) {
      text.next = text.filled;
      continue;
    }
    if (*stop == kCtrlZ) {
      // The end of the text: nothing after the Ctrl-Z is ever read.
      text.at_end = true;
      text.filled = text.next = static_cast<std::size_t>(stop - text.buffer.data());
      return line;
    }
    text.next = static_cast<std::size_t>(stop - text.buffer.data()) + 1;
    return line;
  }
  return line;
}

void CloseTextFile(TextFile& text) {
  text.file.Close();
  text.at_end = true;
  text.filled = text.next = 0;
}

}  // namespace kovi
