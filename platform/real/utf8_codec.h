// The caller's terminal speaking UTF-8 while the door speaks code page 437: bytes from
// 0x80 up go out as the Unicode characters they show on a PC, and UTF-8 typed by the
// caller comes in as the code page 437 byte of the same glyph. Bytes below 0x80 (text,
// control codes, ANSI sequences) pass unchanged both ways.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Appends the byte as the caller's UTF-8 terminal is to receive it.
void EncodeCp437ForUtf8(std::uint8_t byte, std::string& out);

// UTF-8 from the caller to code page 437 bytes, one byte at a time, so that a character
// split between two reads still decodes. A character code page 437 has no glyph for,
// and any malformed sequence, is dropped.
class Utf8Decoder {
 public:
  // The code page 437 byte that `byte` completes, if any.
  std::optional<std::uint8_t> Feed(std::uint8_t byte);

 private:
  char32_t code_ = 0;
  char32_t minimum_ = 0;  // the smallest code the sequence may encode (no overlong forms)
  int left_ = 0;          // continuation bytes still expected
};

}  // namespace platform
