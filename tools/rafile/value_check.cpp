/*
 * Checks single values and words the refusals. CheckNumber leaves the parsing to ReadNumber and
 * adds the range; IsTime and IsDate test the length and separators first, then read the digits in
 * pairs.
 */
#include "tools/rafile/value_check.h"

#include "tools/rafile/field_text.h"
#include "tools/rafile/value_text.h"

namespace rafile {
namespace {

std::string Shown(std::string_view value) { return value.empty() ? "an empty value" : EscapeText(value); }

// Two decimal digits at `at`, or -1.
int TwoDigits(std::string_view text, std::size_t at) {
  // Reads two characters unchecked, so the caller must have tested the length first.
  char high = text[at];
  char low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return -1;
  return (high - '0') * 10 + (low - '0');
}

int DaysIn(int month, int year) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `month` indexes the table and must be 1 to 12; IsDate tests that before it calls.
  return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
}

}  // namespace

Failure CheckNumber(std::string_view name, std::string_view value, std::int64_t low, std::int64_t high,
                    std::int64_t& number) {
  std::string range = std::to_string(low) + " to " + std::to_string(high);
  std::optional<std::int64_t> read = ReadNumber(value);
  if (!read) return NotA(name, value, "a number (" + range + ")");
  if (*read < low || *read > high) return std::string(name) + ": " + Shown(value) + " is out of range " + range;
  // Set only on success; after a failure the caller's number is unchanged.
  number = *read;
  return std::nullopt;
}

std::string NotA(std::string_view name, std::string_view value, std::string_view what) {
  return std::string(name) + ": " + Shown(value) + " is not " + std::string(what);
}

bool IsTime(std::string_view text) {
  if (text.size() != 5 || text[2] != ':') return false;
  int hour = TwoDigits(text, 0);
  int minute = TwoDigits(text, 3);
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

bool IsDate(std::string_view text) {
  if (text.size() != 8 || text[2] != '-' || text[5] != '-') return false;
  int month = TwoDigits(text, 0);
  int day = TwoDigits(text, 3);
  int year = TwoDigits(text, 6);
  // A pair that is not two digits reads as -1 and fails these tests too.
  if (month < 1 || month > 12 || year < 0) return false;
  // "02-29-24" passes as 24 % 4 is 0; "02-29-23" fails, as that February has 28 days.
  return day >= 1 && day <= DaysIn(month, year);
}

}  // namespace rafile
