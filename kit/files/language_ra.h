// Language.Ra: the BBS's list of languages, record k (from 1) describing language k in
// 466 bytes. The kit reads the name, the compiled language file (.RAL) and the
// language's display-file directory; the other bytes are kept but not interpreted.
#pragma once

#include <cstddef>

#include "kit/util/byte_image.h"

namespace kovi {

inline constexpr std::size_t kLanguageRecordSize = 466;
using LanguageRecordImage = ByteImage<kLanguageRecordSize>;

namespace language_ra {
inline constexpr TextField Name{0, 20};
inline constexpr TextField RalFile{22, 60};  // opened exactly as written
inline constexpr TextField LanguageDisplayDir{144, 60};

inline constexpr NamedField kFields[] = {
    Named("Name", Name),
    Named("RalFile", RalFile),
    Named("LanguageDisplayDir", LanguageDisplayDir),
};
}  // namespace language_ra

}  // namespace kovi
