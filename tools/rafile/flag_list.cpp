/*
 * Converts between written flags and four bytes of bits, one byte a set. What FlagListText writes,
 * ParseFlagList reads back to the same bits.
 */
#include "tools/rafile/flag_list.h"

namespace rafile {
namespace {

int SetIndex(char c) {
  if (c >= 'A' && c <= 'D') return c - 'A';
  if (c >= 'a' && c <= 'd') return c - 'a';
  return -1;
}

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t'; }

}  // namespace

std::optional<FlagSets> ParseFlagList(std::string_view text) {
  FlagSets sets{};
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsSeparator(text[i])) {
      ++i;
      continue;
    }
    // A letter at the very end has no digit, and reading one would go past the text.
    if (i + 1 >= text.size()) return std::nullopt;
    int set = SetIndex(text[i]);
    char digit = text[i + 1];
    if (set < 0 || digit < '1' || digit > '8') return std::nullopt;
    // B3 sets bit 2 of the second byte, 0x04; a flag given twice changes nothing more.
    sets[static_cast<std::size_t>(set)] |= static_cast<std::uint8_t>(1u << (digit - '1'));
    i += 2;
  }
  return sets;
}

// Only the first character that is not a separator counts, so A9 passes here although
// ParseFlagList refuses it.
bool LooksLikeFlagList(std::string_view text) {
  std::size_t first = text.find_first_not_of(", \t");
  return first != std::string_view::npos && SetIndex(text[first]) >= 0;
}

std::string FlagListText(const FlagSets& sets) {
  std::string text;
  for (std::size_t set = 0; set < sets.size(); ++set) {
    for (int flag = 0; flag < 8; ++flag) {
      if ((sets[set] & (1u << flag)) == 0) continue;
      if (!text.empty()) text += ',';
      text += static_cast<char>('A' + set);
      text += static_cast<char>('1' + flag);
    }
  }
  return text;
}

}  // namespace rafile
