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
  // anywhere else is an ordinary character.
  bool pending_cr = false;
  std::uint8_t byte = 0;
  while (Peek(text, byte)) {
    ++text.next;
    if (byte == kLineFeed) return line;
    if (pending_cr && line.size() < max_length) line += static_cast<char>(kCarriageReturn);
    pending_cr = byte == kCarriageReturn;
    if (!pending_cr && line.size() < max_length) line += static_cast<char>(byte);
  }
  return line;
}

void CloseTextFile(TextFile& text) {
  text.file.Close();
  text.at_end = true;
  text.filled = text.next = 0;
}

}  // namespace kovi
