// A compiled Remote Access language file (.RAL) built from numbered texts.
//
// Layout: a word N (the highest text number), N index words, then for every number from
// 1 to N its colour byte and its characters. Index word k is an encoded position w; the
// reader takes w - w div 256 as the byte offset of text k and the next text's offset (or
// the end of the file) as its end. Every offset from 0 to 65280 has an encoding, so texts
// need no padding; a text starting beyond 65280 cannot be indexed at all.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rafile/failure.h"

namespace rafile {

inline constexpr std::uint32_t kLastRalPosition = 65280;  // what the index word 65535 gives
inline constexpr std::size_t kLongestRalText = 255;

struct RalText {
  std::uint16_t number = 0;  // from 1
  std::uint8_t colour = 0;   // foreground + 16 * background; 0 for none
  std::string bytes;         // the characters; a byte 255 anywhere marks a key prompt
};

// The index word for a byte offset, and back. Encoding gives nothing beyond 65280.
std::optional<std::uint16_t> EncodeRalPosition(std::uint32_t offset);
std::uint32_t DecodeRalPosition(std::uint16_t word);

// "N:COLOUR:TEXT": number and colour as ParseNumber reads them, the text with the
// escapes of Unescape; the text may itself contain colons.
Failure ParseRalText(std::string_view arg, RalText& text);

// Numbers missing between 1 and the highest get an empty text with colour 0, which the
// door replaces by its built-in default. A number given twice is refused.
Failure BuildRal(std::span<const RalText> texts, std::vector<std::uint8_t>& file);

}  // namespace rafile
