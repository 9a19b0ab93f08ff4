/*
 * Reads a language file back into texts and prints or compares them. ReadRal checks the layout and
 * fills one entry per number, so the text numbered n is at position n - 1. ShowRalTexts and
 * RalDifferences rely on that order, and both go through ShownValue, so a text looks the same in
 * either listing.
 */
#include "tools/rafile/ral_show.h"

#include <algorithm>

#include "kit/util/byte_image.h"
#include "tools/rafile/field_text.h"
#include "tools/rafile/value_text.h"

namespace rafile {
namespace {

// EscapeText gives different bytes different forms, and the colour ends at the first colon, so two
// shown values are equal only when colour and characters are. RalDifferences compares them on that
// ground.
std::string ShownValue(const RalText& text) { return std::to_string(text.colour) + ":" + EscapeText(text.bytes); }

std::string Bytes(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

bool IsRalFileName(std::string_view path) {
  constexpr std::string_view kEnd = ".RAL";
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The name must be longer than the ending, so a file called just .RAL does not count. The size
  // test also keeps the subtraction from wrapping.
  return name.size() > kEnd.size() && SameName(name.substr(name.size() - kEnd.size()), kEnd);
}

// The checks build on each other: the count must be readable before the index is measured, and the
// index must fit before its words are read. After a failure in the last loop, texts holds only
// part of the file and is not to be used.
Failure ReadRal(std::string_view path, std::span<const std::uint8_t> file, std::vector<RalText>& texts) {
  const std::string where(path);
  if (file.size() < 2) return where + " is " + Bytes(file.size()) + ", too short for the count of texts of a .RAL file";
  const std::size_t count = kovi::ReadWord(file, 0);
  const std::size_t index_end = 2 + 2 * count;
  if (index_end > file.size()) {
    return where + " counts " + std::to_string(count) + " texts, whose index needs " + Bytes(index_end) +
           ", but the file is " + Bytes(file.size()) + ": not a .RAL file, or cut short";
  }
  if (count == 0 && file.size() > 2) {
    return where + ": counts no texts, but holds " + Bytes(file.size() - 2) + " after the count";
  }
  // Entry 0 is unused so that starts[k] belongs to text k. The extra entry at the end holds the
  // file size, which lets the last text find its end like the others.
  std::vector<std::size_t> starts(count + 2, 0);
  for (std::size_t k = 1; k <= count; ++k) starts[k] = DecodeRalPosition(kovi::ReadWord(file, 2 * k));
  starts[count + 1] = file.size();
  // Every start inside the file before any text is read, as a text ends where the next
  // one starts.
  for (std::size_t k = 1; k <= count; ++k) {
    if (starts[k] >= file.size()) {
      return where + ": text " + std::to_string(k) + " starts at offset " + std::to_string(starts[k]) +
             ", outside the file of " + Bytes(file.size());
    }
  }
  texts.assign(count, RalText{});
  for (std::size_t k = 1; k <= count; ++k) {
    const std::string text = where + ": text " + std::to_string(k) + " ";
    // Together with each text ending where the next starts, this leaves no byte of the file
    // outside the count, the index and the texts.
    if (k == 1 && starts[k] != index_end) {
      return text + "starts at offset " + std::to_string(starts[k]) + ", not right after the index at " +
             std::to_string(index_end);
    }
    // This must come before the length is computed, since the subtraction is unsigned and would
    // wrap for starts out of order.
    if (starts[k + 1] <= starts[k]) {
      return text + "has no room for its colour byte: the next text starts at offset " +
             std::to_string(starts[k + 1]) + ", this one at " + std::to_string(starts[k]);
    }
    // The 1 is the colour byte: starts at 6 and 9 leave a text of two characters.
    const std::size_t length = starts[k + 1] - starts[k] - 1;
    if (length > kLongestRalText) {
      return text + "is " + std::to_string(length) + " characters long, more than 255";
    }
    RalText& read = texts[k - 1];
    read.number = static_cast<std::uint16_t>(k);
    read.colour = file[starts[k]];
    read.bytes.assign(reinterpret_cast<const char*>(file.data() + starts[k] + 1), length);
  }
  return std::nullopt;
}

std::string RalTextLine(const RalText& text) { return std::to_string(text.number) + ":" + ShownValue(text); }

std::vector<std::string> ShowRalTexts(std::span<const RalText> texts) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool as_left_out = texts[i].colour == 0 && texts[i].bytes.empty();
    // The last text is printed even when empty, because BuildRal takes the count from the highest
    // number given. If texts 4 and 5 of five are both empty, 4 is dropped and 5 appears as 5:0: to
    // keep the count at 5.
    if (!as_left_out || i + 1 == texts.size()) lines.push_back(RalTextLine(texts[i]));
  }
  return lines;
}

// Each list of texts must be what ReadRal made from the bytes passed with it, since the comparison
// of bytes depends on it.
std::vector<std::string> RalDifferences(std::span<const RalText> a, std::span<const RalText> b,
                                        std::span<const std::uint8_t> a_bytes, std::span<const std::uint8_t> b_bytes) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string old_value = i < a.size() ? ShownValue(a[i]) : "(none)";
    const std::string new_value = i < b.size() ? ShownValue(b[i]) : "(none)";
    if (old_value != new_value) lines.push_back(std::to_string(i + 1) + ": " + old_value + " -> " + new_value);
  }
  // No lines so far means equal counts and equal texts, hence files of equal length, so the loop
  // below can use one position for both. An example of such a difference is a text at offset 255,
  // whose index word may be 255 or 256.
  if (lines.empty() && !std::ranges::equal(a_bytes, b_bytes)) {
    // The same texts at the same offsets: only index words can differ, each offset that is
    // a multiple of 255 having two.
    std::size_t differ = 0;
    std::size_t first = 0;
    for (std::size_t at = 0; at < a_bytes.size(); ++at) {
      // The count is raised at each differing byte, but only the first one, met while it is still
      // 0, sets the offset.
      if (a_bytes[at] != b_bytes[at] && differ++ == 0) first = at;
    }
    lines.push_back("the same texts, but " + std::to_string(differ) + " byte(s) of the index differ, the first at offset " +
                    std::to_string(first));
  }
  return lines;
}

}  // namespace rafile
