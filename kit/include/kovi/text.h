// Texts as the kit and the BBS files hold them: ShortString (at most 255 characters of
// code page 437, cut like a Pascal string field) and the
// routines on them: numbers as text, fitting a text to a field, trimming, case folding in
// the PC character set, directory joining, text to number and hexadecimal digits. None of
// them keeps state.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kit/util/short_string.h"  // ShortString, BasicShortString<N>

namespace kovi {

// Decimal digits, no sign, no leading zeros; "0" for any value of 0 or less.
ShortString LongToStr(std::int32_t value);
ShortString RepeatChar(char c, std::uint8_t count);
// Right-justified in `width` columns; a text of `width` or more comes back unchanged.
ShortString PadLeftWith(std::string_view text, std::uint8_t width, char fill);
ShortString PadLeft(std::string_view text, std::uint8_t width);
// Left-justified in `width` columns; never cut.
ShortString PadRightWith(std::string_view text, std::uint8_t width, char fill);
ShortString PadRight(std::string_view text, std::uint8_t width);

char LastChar(std::string_view text);  // character 0 for an empty text
bool IsBlank(char c);                  // 0, 9, 32 and 255
ShortString TrimLeft(std::string_view text);
ShortString TrimRight(std::string_view text);
ShortString Trim(std::string_view text);
// The directory trimmed and ended with a separator; empty stays empty, and a text that
// ends in ":", "\" or "/" is kept. The separator added is the one the path already uses:
// "\" for a path with a drive letter or a backslash, "/" for a native path.
ShortString AddBackslash(std::string_view directory);

char UpCaseChar(char c);
ShortString UpperCase(std::string_view text);

// Optional sign, then decimal digits or "$" and hexadecimal digits; 0 for anything else.
std::int32_t StrToLong(std::string_view text);
ShortString HexByte(std::uint8_t value);
std::uint8_t HexToByte(std::string_view text);
// The characters before the first zero byte, at most 255.
ShortString CStrToString(std::span<const char> buffer);

}  // namespace kovi
