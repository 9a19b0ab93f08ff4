/*
 * Parses numbered texts and lays them out as one language file in memory. ParseRalText fills one
 * RalText from an argument; BuildRal takes them all, in any order, and writes count, index and
 * texts in a single pass, using EncodeRalPosition for each index word.
 */
#include "tools/rafile/ral_file.h"

#include <map>

#include "kit/util/byte_image.h"
#include "tools/rafile/value_text.h"

namespace rafile {

// An offset p = 255 q + r with r from 1 to 255 is reached by w = 256 q + r, since then
// w div 256 = q. Offset 0 is the word 0.
std::optional<std::uint16_t> EncodeRalPosition(std::uint32_t offset) {
  if (offset > kLastRalPosition) return std::nullopt;
  // Without this case offset - 1 would wrap around and the result would be 257, not 0.
  if (offset == 0) return std::uint16_t{0};
  // Offset 255 stays 255, 256 becomes 257, and 65280 becomes 65535, the largest word. The word 256
  // is never produced, though it decodes to 255 as well.
  return static_cast<std::uint16_t>(offset + (offset - 1) / 255);
}

std::uint32_t DecodeRalPosition(std::uint16_t word) { return word - word / 256u; }

Failure ParseRalText(std::string_view arg, RalText& text) {
  std::size_t first = arg.find(':');
  // If there is no first colon, npos is carried on, so one test covers both colons. Only these two
  // split the argument: 5:7:a:b is text 5, colour 7, with the characters a:b.
  std::size_t second = first == std::string_view::npos ? first : arg.find(':', first + 1);
  if (second == std::string_view::npos) return "expected N:COLOUR:TEXT, got '" + std::string(arg) + "'";
  std::optional<std::int64_t> number = ParseNumber(arg.substr(0, first), 1, 0xFFFF);
  std::optional<std::int64_t> colour = ParseNumber(arg.substr(first + 1, second - first - 1), 0, 0xFF);
  if (!number) return "bad text number in '" + std::string(arg) + "': 1 to 65535 is needed";
  if (!colour) return "bad colour in '" + std::string(arg) + "': 0 to 255 is needed";
  text.number = static_cast<std::uint16_t>(*number);
  text.colour = static_cast<std::uint8_t>(*colour);
  text.bytes = Unescape(arg.substr(second + 1));
  // The limit applies to the bytes after Unescape, so an escape such as \x41 counts as one.
  if (text.bytes.size() > kLongestRalText) {
    return "text " + std::to_string(text.number) + " is longer than 255 characters";
  }
  return std::nullopt;
}

Failure BuildRal(std::span<const RalText> texts, std::vector<std::uint8_t>& file) {
  std::map<std::uint16_t, const RalText*> by_number;
  for (const RalText& text : texts) {
    if (!by_number.emplace(text.number, &text).second) {
      return "text " + std::to_string(text.number) + " is given twice";
    }
  }
  // The map is sorted by number, so its last key is the highest one; no texts at all give a count
  // of 0 and a file of two bytes.
  std::size_t count = by_number.empty() ? 0 : by_number.rbegin()->first;
  file.assign(2 + 2 * count, 0);
  kovi::WriteWord(file, 0, static_cast<std::uint16_t>(count));
  for (std::size_t k = 1; k <= count; ++k) {
    // The end of the file so far is where this text's colour byte goes, so the position must be
    // taken before anything is appended. With texts 1 (two characters) and 3, the index ends at 8
    // and the texts start at 8, 11 and 12; text 2 is a lone colour byte.
    std::optional<std::uint16_t> word = EncodeRalPosition(static_cast<std::uint32_t>(file.size()));
    if (!word) return "text " + std::to_string(k) + " would start beyond offset 65280: the file is too large";
    kovi::WriteWord(file, 2 * k, *word);
    auto found = by_number.find(static_cast<std::uint16_t>(k));
    file.push_back(found == by_number.end() ? 0 : found->second->colour);
    if (found != by_number.end()) file.insert(file.end(), found->second->bytes.begin(), found->second->bytes.end());
  }
  return std::nullopt;
}

}  // namespace rafile
