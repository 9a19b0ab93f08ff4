// LIMITS.RA: one 80-byte record per security level that the sysop has set up, in any
// order. The kit reads the level, the minutes per day and the download limit for each
// connection speed; the other bytes of a record are not interpreted.
#pragma once

#include <cstddef>

#include "kit/util/byte_image.h"

namespace kovi {

inline constexpr std::size_t kLimitsRecordSize = 80;
using LimitsRecordImage = ByteImage<kLimitsRecordSize>;

namespace limits_ra {
#define KOVI_LIMITS_RA_FIELDS(X)                                              \
  X(WordField, Level, 0)                                                      \
  X(WordField, MinutesPerDay, 2)                                              \
  X(WordField, Download300, 4)                                                \
  X(WordField, Download1200, 6)                                               \
  X(WordField, Download2400, 8)                                               \
  X(WordField, Download4800, 10)                                              \
  X(WordField, Download7200, 12)                                              \
  X(WordField, Download9600, 14)                                              \
  X(WordField, Download12000, 16)                                             \
  X(WordField, Download14400, 18)                                             \
  X(WordField, Download16800, 20)                                             \
  X(WordField, Download19200, 22)                                             \
  X(WordField, DownloadOther, 24) /* any speed without a column of its own */ \
  X(WordField, DownloadLocal, 26) /* a local session (speed 0) */
KOVI_RECORD_FIELDS(KOVI_LIMITS_RA_FIELDS)
}  // namespace limits_ra

}  // namespace kovi
