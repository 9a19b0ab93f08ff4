// Reading a DOS text file line by line, the way the kit reads DORINFO1.DEF, control
// files, the rules text and node messages: lines end in CR LF (a bare LF is taken too),
// a line longer than the reader asks for is cut and the rest of it skipped, and a Ctrl-Z
// ends the text, as DOS editors leave one at the end of a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/util/short_string.h"
#include "platform/dos_files.h"

namespace kovi {

struct TextFile {
  platform::DosFile file;
  BasicShortString<79> name;  // the name the file was opened with, for messages
  // A settings or drop file of a few KiB comes in one read (and one that finds the end).
  std::array<std::uint8_t, 4096> buffer{};
  std::size_t filled = 0;  // bytes of buffer read from the file
  std::size_t next = 0;    // the next byte of buffer to hand out
  bool at_end = false;     // the file has given its last byte, or a Ctrl-Z came
};

// Opens an existing file for reading (DOS compatibility mode, no sharing lock); false
// when it cannot be opened.
bool OpenTextFile(TextFile& text, std::string_view path);
// True when nothing but a Ctrl-Z, or nothing at all, is left to read.
bool TextEof(TextFile& text);
// The next line without its line end, cut to `max_length` characters (at most 255); the
// rest of a longer line is skipped. An empty text at the end of the file. A read error of
// the file is a run-time failure.
ShortString ReadTextLine(TextFile& text, std::size_t max_length = 255);
void CloseTextFile(TextFile& text);

}  // namespace kovi
