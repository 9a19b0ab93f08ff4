// The lines the door writes on standard error, in one form: "PROGRAM: text". The kit's
// reports arrive as the local screen shows them, in pieces, with code page 437 bytes, CR
// LF line ends and the screen's own marks (a leading "■ ", the indent of a detail line);
// a log wants each line to say whose it is and nothing else of the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class DiagnosticLines {
 public:
  explicit DiagnosticLines(std::string program) : prefix_(std::move(program) + ": ") {}

  // The text as standard error gets it: each line begun with the program's name, its
  // leading blanks and a "■" mark before its first word left out, code page 437 as
  // UTF-8, CR LF as a plain line end, bells and other control bytes left out, blank
  // lines dropped. A piece may end within a line: the next piece goes on with it.
  std::string Take(std::string_view text);

 private:
  enum class At : std::uint8_t { LineStart, AfterMark, InLine };

  void Begin(std::string& out);

  std::string prefix_;
  At at_ = At::LineStart;
};

}  // namespace platform
