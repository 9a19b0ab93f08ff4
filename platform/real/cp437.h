// Code page 437, the PC character set, and Unicode: the glyph each of the 256 bytes shows
// on a PC screen (the control codes included, as the PC draws them), and UTF-8 encoding.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The Unicode character a PC screen shows for a byte.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte 0x80 to 0xFF whose glyph is `code`, for text typed on a UTF-8 terminal; the
// glyphs of the control codes are not taken, since those bytes are control keys.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code);

// Appends the UTF-8 form of a Unicode character (code points above 0x10FFFF and
// surrogates become U+FFFD).
void AppendUtf8(std::string& out, char32_t code);

// A glyph's UTF-8 form: every glyph is in the Basic Multilingual Plane, so one to three
// bytes.
struct Cp437Utf8 {
  std::array<char, 3> bytes;
  std::uint8_t size;
};
// The UTF-8 form of each byte's glyph, made at compile time: what AppendCp437 appends.
const std::array<Cp437Utf8, 256>& Cp437Utf8Table();

// Appends the UTF-8 form of the glyph a PC screen shows for a byte.
inline void AppendCp437(std::string& out, std::uint8_t byte) { AppendUtf8(out, Cp437ToUnicode(byte)); }

}  // namespace platform
