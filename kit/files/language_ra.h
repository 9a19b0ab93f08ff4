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
#define KOVI_LANGUAGE_RA_FIELDS(X)                              \
  X(TextField, Name, 0, 20)                                     \
  X(TextField, RalFile, 22, 60) /* opened exactly as written */ \
  X(TextField, LanguageDisplayDir, 144, 60)
KOVI_RECORD_FIELDS(KOVI_LANGUAGE_RA_FIELDS)
}  // namespace language_ra

}  // namespace kovi
