// What a terminal may be sent by the console's own drawing (the terminal renderer and the
// raw-mode switch): UTF-8 text without C1 controls; carriage return, line feed, backspace
// and the bell; and of the control sequences only CSI cursor moves (A B C D G H), erases
// (J K), SGR (m) and the private modes 25 (the cursor) and 1049 (the alternate screen).
// ForeignTerminalBytes names the first thing in a terminal's output that is none of
// these: an OSC or DCS string, another escape, a stray control byte, broken UTF-8. Header
// only; the fuzz targets use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kovi::testing {

// The check judges what the fuzz targets draw and is not itself under test: built for
// fuzzing, its branches carry no coverage, so that the fuzzer is guided by the code it
// checks, and each byte checked costs no more than the sanitizers' own checks of it.
#if defined(__clang__)
#define KOVI_TERMINAL_BYTES_UNCOVERED __attribute__((no_sanitize("coverage")))
#else
#define KOVI_TERMINAL_BYTES_UNCOVERED
#endif

KOVI_TERMINAL_BYTES_UNCOVERED inline std::string ForeignTerminalBytes(std::string_view out) {
  auto at = [](std::size_t i) { return " at byte " + std::to_string(i); };
  for (std::size_t i = 0; i < out.size();) {
    const auto c = static_cast<std::uint8_t>(out[i]);
    if (c == 0x1B) {
      if (i + 1 >= out.size() || out[i + 1] != '[') return "an escape that is not CSI" + at(i);
      std::size_t j = i + 2;
      const bool question = j < out.size() && out[j] == '?';
      if (question) ++j;
      const std::size_t params = j;
      while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
      if (j >= out.size()) return "an unfinished CSI" + at(i);
      const std::string_view p(out.data() + params, j - params);
      const char final = out[j];
      if (question) {
        if ((p != "25" && p != "1049") || (final != 'h' && final != 'l')) return "a private mode CSI" + at(i);
      } else if (std::memchr("ABCDGHJKm", final, 9) == nullptr) {
        return std::string("a CSI ending in '") + final + "'" + at(i);
      }
      i = j + 1;
    } else if (c < 0x20 || c == 0x7F) {
      if (c != '\r' && c != '\n' && c != '\b' && c != '\a') return "control byte " + std::to_string(c) + at(i);
      ++i;
    } else if (c < 0x80) {
      ++i;
    } else {
      // A whole UTF-8 character of two to four bytes, not a C1 control.
      const std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
      if (length == 0 || i + length > out.size()) return "a byte that is not UTF-8" + at(i);
      char32_t code = c & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(out[i + k]);
        if ((next & 0xC0) != 0x80) return "a byte that is not UTF-8" + at(i + k);
        code = (code << 6) | (next & 0x3F);
      }
      if (code >= 0x80 && code <= 0x9F) return "a C1 control in UTF-8" + at(i);
      i += length;
    }
  }
  return {};
}

}  // namespace kovi::testing
