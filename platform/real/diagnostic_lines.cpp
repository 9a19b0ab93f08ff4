/*
 * Rewrites screen text as prefixed log lines, one byte at a time; the position within the line
 * survives between calls, so text may be cut anywhere.
 */
#include "platform/real/diagnostic_lines.h"

#include "platform/real/cp437.h"

namespace platform {

namespace {

constexpr std::uint8_t kMark = 0xFE;  // the square the kit's reports begin with

bool Blank(std::uint8_t byte) { return byte == ' ' || byte == '\t'; }
bool Printed(std::uint8_t byte) { return byte == '\t' || byte >= 0x20; }

}  // namespace

void DiagnosticLines::Begin(std::string& out) {
  out += prefix_;
  at_ = At::InLine;
}

std::string DiagnosticLines::Take(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == '\n') {
      // Only a line that got its prefix is ended, so "\r\n\r\nA\r\n" yields a single line.
      if (at_ == At::InLine) out.push_back('\n');
      at_ = At::LineStart;
      continue;
    }
    if (!Printed(byte)) continue;
    if (at_ != At::InLine) {
      if (Blank(byte)) continue;
      // Only the first mark is dropped; a second one starts the text.
      if (byte == kMark && at_ == At::LineStart) {
        at_ = At::AfterMark;
        continue;
      }
      Begin(out);
    }
    if (byte >= 0x80) AppendCp437(out, byte);
    else out.push_back(c);
  }
  return out;
}

}  // namespace platform
