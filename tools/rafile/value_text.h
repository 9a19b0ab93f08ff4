// Reading the values of rafile's arguments: numbers, switches, texts with escapes and
// lists of byte values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rafile {

// A whole number in decimal or, after "0x", in hexadecimal, with an optional sign and
// nothing else: no blanks, at most 18 decimal or 12 hexadecimal digits.
std::optional<std::int64_t> ReadNumber(std::string_view text);

// A number of ReadNumber within [low, high]. Anything else gives nothing.
std::optional<std::int64_t> ParseNumber(std::string_view text, std::int64_t low, std::int64_t high);

// Decimal digits only, from 0 to `high`.
std::optional<std::size_t> ParseDecimal(std::string_view text, std::size_t high);

// 0, 1, true or false (in any case).
std::optional<bool> ParseSwitch(std::string_view text);

// The bytes of a text argument, read from left to right: "\\" stands for one backslash,
// "\xHH" (x in lower case, two hexadecimal digits in either case) for that byte, and every
// other character, a backslash before anything else included, for itself. So DOS paths
// such as C:\RA\ need no doubling, C:\\x8E is C, :, \, x, 8, E (the "\\" is read first)
// and C:\x8E is C, : and the byte 0x8E. What EscapeText writes reads back exactly.
std::string Unescape(std::string_view text);

// Byte values separated by commas and/or blanks, each a number of ParseNumber from 0 to
// 255. An empty text is an empty list.
std::optional<std::vector<std::uint8_t>> ParseByteList(std::string_view text);

// Equal ignoring the case of ASCII letters.
bool SameName(std::string_view a, std::string_view b);

}  // namespace rafile
