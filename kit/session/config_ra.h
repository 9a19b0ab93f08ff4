// CONFIG.RA and MODEM.RA, the BBS's own configuration: the kit keeps the first 6331 and
// 1159 bytes of them and reads the fields below.
#pragma once

#include <cstddef>

#include "kit/util/byte_image.h"

namespace kovi {

inline constexpr std::size_t kConfigSize = 6331;
inline constexpr std::size_t kModemSize = 1159;
using ConfigImageBytes = ByteImage<kConfigSize>;
using ModemImageBytes = ByteImage<kModemSize>;

namespace config_ra {
#define KOVI_CONFIG_RA_FIELDS(X)                                           \
  X(WordField, ConfigVersion, 0)                                           \
  X(BytesField, PagingStart, 595, 42) /* seven texts of 5, Sunday first */ \
  X(BytesField, PagingEnd, 637, 42)                                        \
  X(TextField, ConfigDisplayDir, 812, 60)                                  \
  X(TextField, MessageBaseDir, 995, 60)                                    \
  X(TextField, SystemPathField, 1056, 60)                                  \
  X(TextField, LogPath, 1410, 60)                                          \
  X(ByteField, DirectVideoSwitch, 1475)                                    \
  X(ByteField, SnowCheckSwitch, 1476)                                      \
  X(ByteField, CommandCodesAllowed, 1496)                                  \
  X(ByteField, StatusLineFore, 1524)                                       \
  X(ByteField, StatusLineBack, 1525)                                       \
  X(ByteField, ChatRequestFore, 1528)                                      \
  X(ByteField, ChatRequestBack, 1529)                                      \
  X(ByteField, MultiNodeSystem, 1538)                                      \
  X(ByteField, ShortLogLines, 1547)                                        \
  X(BytesField, SysopFunctionKeys, 1552, 610)                              \
  X(TextField, NodeFilesDir, 3027, 60)
KOVI_RECORD_FIELDS(KOVI_CONFIG_RA_FIELDS)

// Paging hours of a day (0 for Sunday) and sysop function key n (1 to 10).
constexpr TextField PagingStartOf(std::size_t day) { return {PagingStart.offset + 6 * day, 5}; }
constexpr TextField PagingEndOf(std::size_t day) { return {PagingEnd.offset + 6 * day, 5}; }
constexpr TextField SysopFunctionKey(std::size_t n) {
  return {SysopFunctionKeys.offset + 61 * (n - 1), 60};
}
}  // namespace config_ra

namespace modem_ra {
#define KOVI_MODEM_RA_FIELDS(X)          \
  X(ByteField, SendBreak, 10)            \
  X(TextField, ErrorFreeSuffix, 843, 15)
KOVI_RECORD_FIELDS(KOVI_MODEM_RA_FIELDS)
}  // namespace modem_ra

}  // namespace kovi
