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
inline constexpr WordField ConfigVersion{0};
inline constexpr BytesField PagingStart{595, 42};  // seven texts of 5, Sunday first
inline constexpr BytesField PagingEnd{637, 42};
inline constexpr TextField ConfigDisplayDir{812, 60};
inline constexpr TextField MessageBaseDir{995, 60};
inline constexpr TextField SystemPathField{1056, 60};
inline constexpr TextField LogPath{1410, 60};
inline constexpr ByteField DirectVideoSwitch{1475};
inline constexpr ByteField SnowCheckSwitch{1476};
inline constexpr ByteField CommandCodesAllowed{1496};
inline constexpr ByteField StatusLineFore{1524};
inline constexpr ByteField StatusLineBack{1525};
inline constexpr ByteField ChatRequestFore{1528};
inline constexpr ByteField ChatRequestBack{1529};
inline constexpr ByteField MultiNodeSystem{1538};
inline constexpr ByteField ShortLogLines{1547};
inline constexpr BytesField SysopFunctionKeys{1552, 610};
inline constexpr TextField NodeFilesDir{3027, 60};

// Paging hours of a day (0 for Sunday) and sysop function key n (1 to 10).
constexpr TextField PagingStartOf(std::size_t day) { return {595 + 6 * day, 5}; }
constexpr TextField PagingEndOf(std::size_t day) { return {637 + 6 * day, 5}; }
constexpr TextField SysopFunctionKey(std::size_t n) { return {1552 + 61 * (n - 1), 60}; }

inline constexpr NamedField kFields[] = {
    Named("ConfigVersion", ConfigVersion),
    Named("PagingStart", PagingStart),
    Named("PagingEnd", PagingEnd),
    Named("ConfigDisplayDir", ConfigDisplayDir),
    Named("MessageBaseDir", MessageBaseDir),
    Named("SystemPathField", SystemPathField),
    Named("LogPath", LogPath),
    Named("DirectVideoSwitch", DirectVideoSwitch),
    Named("SnowCheckSwitch", SnowCheckSwitch),
    Named("CommandCodesAllowed", CommandCodesAllowed),
    Named("StatusLineFore", StatusLineFore),
    Named("StatusLineBack", StatusLineBack),
    Named("ChatRequestFore", ChatRequestFore),
    Named("ChatRequestBack", ChatRequestBack),
    Named("MultiNodeSystem", MultiNodeSystem),
    Named("ShortLogLines", ShortLogLines),
    Named("SysopFunctionKeys", SysopFunctionKeys),
    Named("NodeFilesDir", NodeFilesDir),
};
}  // namespace config_ra

namespace modem_ra {
inline constexpr ByteField SendBreak{10};
inline constexpr TextField ErrorFreeSuffix{843, 15};

inline constexpr NamedField kFields[] = {
    Named("SendBreak", SendBreak),
    Named("ErrorFreeSuffix", ErrorFreeSuffix),
};
}  // namespace modem_ra

}  // namespace kovi
