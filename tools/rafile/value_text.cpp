/*
 * Reads the spellings that values have on the command line: numbers, switches, escaped texts and
 * byte lists. The number readers share ParseDigits and differ in what they let through: ReadNumber
 * takes a sign and a hexadecimal mark, ParseNumber adds a range, ParseDecimal takes plain digits
 * only. Bad input gives an empty optional, except in Unescape, which keeps what it cannot decode.
 */
#include "tools/rafile/value_text.h"

#include <algorithm>
#include <cctype>

namespace rafile {
namespace {

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  // A hexadecimal letter is dropped here for base 10: 'a' gives 10, which is not below 10, so -1.
  return v < base ? v : -1;
}

// Digits only, in the given base. More than 12 hexadecimal or 18 decimal digits are
// refused, which keeps the sum clear of overflow and is far beyond every field width.
std::optional<std::int64_t> ParseDigits(std::string_view digits, int base) {
  // Twelve hexadecimal digits stay below 2^48 and eighteen decimal ones below 10^18, both within
  // 64 signed bits. Leading zeros count towards the length.
  std::size_t longest = base == 16 ? 12 : 18;
  if (digits.empty() || digits.size() > longest) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    int d = DigitValue(c, base);
    if (d < 0) return std::nullopt;
    value = value * base + d;
  }
  return value;
}

bool StartsWithHexMark(std::string_view text) {
  return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

}  // namespace

std::optional<std::int64_t> ReadNumber(std::string_view text) {
  bool negative = false;
  // The sign comes before the mark, so "-0x10" is -16. Only one sign is removed; a second one
  // fails as a digit.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::optional<std::int64_t> value =
      StartsWithHexMark(text) ? ParseDigits(text.substr(2), 16) : ParseDigits(text, 10);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

std::optional<std::int64_t> ParseNumber(std::string_view text, std::int64_t low, std::int64_t high) {
  std::optional<std::int64_t> value = ReadNumber(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

std::optional<std::size_t> ParseDecimal(std::string_view text, std::size_t high) {
  std::optional<std::int64_t> value = ParseDigits(text, 10);
  // ParseDigits takes no sign, so the value is not negative and the cast to unsigned keeps it.
  if (!value || static_cast<std::uint64_t>(*value) > high) return std::nullopt;
  return static_cast<std::size_t>(*value);
}

std::optional<bool> ParseSwitch(std::string_view text) {
  if (text == "1" || SameName(text, "true")) return true;
  if (text == "0" || SameName(text, "false")) return false;
  return std::nullopt;
}

std::string Unescape(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tested before the \x form, so a doubled backslash followed by x41 gives a backslash and the
    // letters x41, not the byte 0x41.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      bytes += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
               DigitValue(text[i + 2], 16) >= 0 && DigitValue(text[i + 3], 16) >= 0) {
      bytes += static_cast<char>(DigitValue(text[i + 2], 16) * 16 + DigitValue(text[i + 3], 16));
      i += 3;
    } else {
      // A lone backslash or an incomplete \x escape is kept as it stands, so Unescape has no
      // failure to report.
      bytes += text[i];
    }
  }
  return bytes;
}

// Runs of separators count as one, so "1, 0x10,,3" gives 1, 16 and 3. An empty text gives an empty
// list, not a failure; one bad item refuses the whole list.
std::optional<std::vector<std::uint8_t>> ParseByteList(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
  std::size_t i = 0;
  while (i < text.size()) {
    if (separator(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !separator(text[end])) ++end;
    std::optional<std::int64_t> value = ParseNumber(text.substr(i, end - i), 0, 255);
    if (!value) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*value));
    i = end;
  }
  return bytes;
}

// Texts of different length are unequal, so a prefix does not match. The casts keep tolower
// defined for characters above 127.
bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace rafile
