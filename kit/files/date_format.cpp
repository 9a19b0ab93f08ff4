#include "kit/files/date_format.h"

#include "kit/files/lang_text.h"
#include "kit/session/door_state.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint16_t kMonthNameBase = 383;  // + month 1 to 12

// Characters `from` (counted from 1) to `to` of the text, as far as it reaches.
std::string_view Chars(std::string_view s, std::size_t from, std::size_t to) {
  if (from > s.size()) return {};
  return s.substr(from - 1, to - from + 1);
}

// A field is judged on the low byte of its value, as the date is held in bytes.
bool InRange(std::string_view field, int low, int high) {
  int v = static_cast<std::uint8_t>(StrToLong(field));
  return v >= low && v <= high;
}

std::uint8_t EffectiveFormat(std::uint8_t format) {
  if (format == 0) format = Get(Door().ExitInfo, exit_info::UserDateFormat);
  return format >= 1 && format <= 4 ? format : 4;
}

}  // namespace

ShortString FormatDate(std::string_view date, std::uint8_t format) {
  std::string_view d = date.substr(0, 8);
  std::string_view month = Chars(d, 1, 2);
  std::string_view day = Chars(d, 4, 5);
  std::string_view year = Chars(d, 7, 8);
  if (!InRange(month, 1, 12) || !InRange(day, 1, 31) || !InRange(year, 0, 99)) {
    return "Invalid  ";
  }
  ShortString r;
  switch (EffectiveFormat(format)) {
    case 1: r = ShortString(day) + "-" + month + "-" + year + " "; break;
    case 2: r = ShortString(month) + "-" + day + "-" + year + " "; break;
    case 3: r = ShortString(year) + "-" + month + "-" + day + " "; break;
    default: {
      auto m = static_cast<std::uint8_t>(StrToLong(month));
      r = ShortString(Chars(d, 4, 6)) + GetLangText(kMonthNameBase + m) + Chars(d, 6, 8);
    }
  }
  return r;
}

ShortString FlagsToStr(std::uint8_t flags) {
  ShortString r;
  for (; flags != 0; flags >>= 1) r.Append((flags & 1) ? 'X' : '-');
  return PadRightWith(r, 8, '-');
}

}  // namespace kovi
