/*
 * Cuts month, day and year out of the birth date by position, refuses values out of range, and
 * counts the years to today's two-digit year.
 */
#include "kit/supervise/caller_age.h"

#include <string_view>

#include "kit/session/door_state.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

// Characters `from` to `from` + 1 (counted from 1) of the date, as far as it reaches.
std::int32_t TwoDigits(std::string_view date, std::size_t from) {
  if (from > date.size()) return 0;
  return StrToLong(date.substr(from - 1, 2));
}

}  // namespace

std::uint8_t CallerAge() {
  ShortString birth = Get(Door().ExitInfo, exit_info::UserBirthDate);
  std::int32_t month = TwoDigits(birth, 1);
  std::int32_t day = TwoDigits(birth, 4);
  std::int32_t year = TwoDigits(birth, 7);
  platform::DateTime today = Host().Now();
  int this_year = today.year % 100;
  if (year < 0 || year >= this_year || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  bool birthday_passed = today.month > month || (today.month == month && today.day >= day);
  // Born 03-10-05, the caller is 24 - 5 - 1 = 18 on 9 March 2024 and 19 a day later.
  return static_cast<std::uint8_t>(this_year - year - 1 + (birthday_passed ? 1 : 0));
}

}  // namespace kovi
