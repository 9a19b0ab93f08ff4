/*
 * Formats the host clock as text, taking one reading per call so that all fields of a result
 * belong together.
 */
#include "kit/util/clock_text.h"

#include "kit/session/door_state.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

ShortString TwoDigits(int value) { return PadLeftWith(LongToStr(value), 2, '0'); }

}  // namespace

ShortString DateStr() {
  platform::DateTime now = Host().Now();
  // The remainder drops the century: 2005 gives 5, which is padded to "05".
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + TwoDigits(now.year % 100);
}

ShortString TimeStr(bool seconds, bool hundredths) {
  platform::DateTime now = Host().Now();
  ShortString r = TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
  if (seconds) r += ":" + TwoDigits(now.second);
  if (hundredths) r += "." + TwoDigits(now.hundredths);
  return r;
}

}  // namespace kovi
