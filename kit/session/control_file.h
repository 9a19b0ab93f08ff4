// Control files: plain text lines of KEY = VALUE with ";" starting a comment. The reader
// hands out one pair at a time and stops the program with a three-line report naming the
// file and the line when a line is malformed; what a key means is the caller's business.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/files/text_file.h"
#include "kit/util/short_string.h"

namespace kovi {

struct ControlFile {
  TextFile text;
  std::uint16_t line_count = 0;  // lines read so far, comments and blank lines included
};

bool OpenControlFile(ControlFile& file, std::string_view path);
void CloseControlFile(ControlFile& file);

// The next pair: false with a key (upper case) and a value, or true at the end of the
// file with both empty. `line_number` is the number of the last line read.
bool ReadControlLine(ControlFile& file, std::uint16_t& line_number, ShortString& key, ShortString& value);

// The three-line report on a control file; then the program stops.
[[noreturn]] void ReportControlError(std::string_view first, std::string_view second);

}  // namespace kovi
