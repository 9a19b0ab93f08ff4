// A record file built from command-line assignments. Each record starts from zeros and
// the kind's start values; "--record" begins the next record of a file of several
// records. Text before the first "--record" is a record of its own only when it holds
// assignments, so both "limits OUT Level=5" and "limits OUT --record Level=5" give one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tools/rafile/failure.h"
#include "tools/rafile/record_kinds.h"

namespace rafile {

inline constexpr std::string_view kRecordSeparator = "--record";

// Fills `file` with the records; on failure `file` holds what was built so far.
Failure BuildRecords(const RecordKind& kind, std::span<const std::string_view> args,
                     std::vector<std::uint8_t>& file);

}  // namespace rafile
