#include "kit/util/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace kovi {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The code-page-437 lower-case letters that have a capital in the character set and are
// folded; the other accented letters stay as they are.
struct CaseFold {
  std::uint8_t lower;
  std::uint8_t upper;
};
constexpr std::array<CaseFold, 8> kCp437Folds{{
    {129, 154},  // u umlaut
    {148, 153},  // o umlaut
    {130, 144},  // e acute
    {164, 165},  // n tilde
    {132, 142},  // a umlaut
    {135, 128},  // c cedilla
    {145, 146},  // ae
    {134, 143},  // a ring
}};

constexpr std::uint8_t Code(char c) { return static_cast<std::uint8_t>(c); }

// A directory text ending in one of these needs no separator added.
bool EndsDirectory(char c) { return c == '\\' || c == '/' || c == ':'; }

// "C:" and anything after it: a DOS path even when it has no backslash yet.
bool StartsWithDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::optional<unsigned> DigitValue(char c, unsigned base) {
  unsigned v = 0;
  if (c >= '0' && c <= '9') {
    v = static_cast<unsigned>(c - '0');
  } else if (base == 16 && c >= 'A' && c <= 'F') {
    v = static_cast<unsigned>(c - 'A' + 10);
  } else if (base == 16 && c >= 'a' && c <= 'f') {
    v = static_cast<unsigned>(c - 'a' + 10);
  } else {
    return std::nullopt;
  }
  return v;
}

// The digits as a whole, or nothing when one is not a digit, there are none, or the value
// grows past `limit`.
std::optional<std::uint64_t> ReadDigits(std::string_view digits, unsigned base,
                                        std::uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    auto d = DigitValue(c, base);
    if (!d) return std::nullopt;
    value = value * base + *d;
    if (value > limit) return std::nullopt;
  }
  return value;
}

}  // namespace

ShortString LongToStr(std::int32_t value) {
  if (value <= 0) return "0";
  std::array<char, 10> digits{};
  std::size_t at = digits.size();
  while (value > 0) {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return std::string_view(digits.data() + at, digits.size() - at);
}

ShortString RepeatChar(char c, std::uint8_t count) {
  ShortString r;
  for (std::uint8_t i = 0; i < count; ++i) r.Append(c);
  return r;
}

ShortString PadLeftWith(std::string_view text, std::uint8_t width, char fill) {
  if (text.size() >= width) return text;
  ShortString r = RepeatChar(fill, static_cast<std::uint8_t>(width - text.size()));
  r.Append(text);
  return r;
}

ShortString PadLeft(std::string_view text, std::uint8_t width) {
  return PadLeftWith(text, width, ' ');
}

// The fill is appended in one piece: status lines are padded to 80 columns at every draw.
ShortString PadRightWith(std::string_view text, std::uint8_t width, char fill) {
  ShortString r(text);
  if (r.size() >= width) return r;
  std::array<char, 255> fills;
  const std::size_t n = width - r.size();
  std::fill_n(fills.begin(), n, fill);
  r.Append(std::string_view(fills.data(), n));
  return r;
}

ShortString PadRight(std::string_view text, std::uint8_t width) {
  return PadRightWith(text, width, ' ');
}

char LastChar(std::string_view text) { return text.empty() ? '\0' : text.back(); }

bool IsBlank(char c) {
  std::uint8_t b = Code(c);
  return b == 0 || b == 9 || b == 32 || b == 255;
}

ShortString TrimLeft(std::string_view text) {
  auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
  return text.substr(static_cast<std::size_t>(first - text.begin()));
}

ShortString TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The blanks at the end go first, the text is cut to what a ShortString holds, and the
// blanks at the start of what is left go then: one copy, where trimming each end into a
// string of its own would make two.
ShortString Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  text = text.substr(0, std::min(text.size(), ShortString::kCapacity));
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
  return text.substr(static_cast<std::size_t>(first - text.begin()));
}

// On DOS every directory ends in "\"; here a directory may also be a native path, which
// takes "/". A path that already names a drive or holds a backslash is a DOS path.
ShortString AddBackslash(std::string_view directory) {
  ShortString r = Trim(directory);
  if (r.empty() || EndsDirectory(LastChar(r))) return r;
  bool dos = StartsWithDrive(r) || r.view().find('\\') != std::string_view::npos;
  r.Append(dos ? '\\' : '/');
  return r;
}

char UpCaseChar(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  for (const CaseFold& f : kCp437Folds) {
    if (Code(c) == f.lower) return static_cast<char>(f.upper);
  }
  return c;
}

ShortString UpperCase(std::string_view text) {
  ShortString r(text);
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = UpCaseChar(r[i]);
  return r;
}

// A decimal value must lie in the 32-bit signed range (down to -2147483648); hexadecimal
// digits are a 32-bit pattern, so "$FFFFFFFF" is -1.
std::int32_t StrToLong(std::string_view text) {
  ShortString trimmed = Trim(text);
  std::string_view s = trimmed.view();
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int32_t>::max();
  std::uint32_t pattern = 0;
  if (!s.empty() && s.front() == '$') {
    auto v = ReadDigits(s.substr(1), 16, 0xFFFFFFFFu);
    if (!v) return 0;
    pattern = static_cast<std::uint32_t>(*v);
  } else {
    auto v = ReadDigits(s, 10, kMaxPositive + (negative ? 1 : 0));
    if (!v) return 0;
    pattern = static_cast<std::uint32_t>(*v);
  }
  if (negative) pattern = 0u - pattern;
  return static_cast<std::int32_t>(pattern);
}

ShortString HexByte(std::uint8_t value) {
  ShortString r;
  r.Append(kHexDigits[value >> 4]);
  r.Append(kHexDigits[value & 0x0F]);
  return r;
}

std::uint8_t HexToByte(std::string_view text) {
  std::uint8_t value = 0;
  for (char c : UpperCase(text)) {
    auto at = kHexDigits.find(c);
    if (at == std::string_view::npos) continue;
    value = static_cast<std::uint8_t>(value * 16 + at);
  }
  return value;
}

ShortString CStrToString(std::span<const char> buffer) {
  std::size_t n = 0;
  while (n < buffer.size() && n < ShortString::kCapacity && buffer[n] != '\0') ++n;
  return std::string_view(buffer.data(), n);
}

}  // namespace kovi
