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
inline constexpr WordField Level{0};
inline constexpr WordField MinutesPerDay{2};
inline constexpr WordField Download300{4};
inline constexpr WordField Download1200{6};
inline constexpr WordField Download2400{8};
inline constexpr WordField Download4800{10};
inline constexpr WordField Download7200{12};
inline constexpr WordField Download9600{14};
inline constexpr WordField Download12000{16};
inline constexpr WordField Download14400{18};
inline constexpr WordField Download16800{20};
inline constexpr WordField Download19200{22};
inline constexpr WordField DownloadOther{24};  // any speed without a column of its own
inline constexpr WordField DownloadLocal{26};  // a local session (speed 0)

inline constexpr NamedField kFields[] = {
    Named("Level", Level),
    Named("MinutesPerDay", MinutesPerDay),
    Named("Download300", Download300),
    Named("Download1200", Download1200),
    Named("Download2400", Download2400),
    Named("Download4800", Download4800),
    Named("Download7200", Download7200),
    Named("Download9600", Download9600),
    Named("Download12000", Download12000),
    Named("Download14400", Download14400),
    Named("Download16800", Download16800),
    Named("Download19200", Download19200),
    Named("DownloadOther", DownloadOther),
    Named("DownloadLocal", DownloadLocal),
};
}  // namespace limits_ra

}  // namespace kovi
