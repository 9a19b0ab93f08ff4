// A record file read back as named values: every named field of each record in table
// order, as Name=Value in the spelling the writer takes. A raw-bytes field that a table of
// numbered entries covers (MenuStack, PagingStart, ...) is shown as its entries instead,
// the empty ones left out, since the writer starts every record from zeros.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rafile/failure.h"
#include "tools/rafile/record_kinds.h"

namespace rafile {

struct ShownField {
  std::string name;
  std::string value;
};

std::vector<ShownField> ShowRecord(const RecordKind& kind, std::span<const std::uint8_t> record);

// Whether a byte of the record lies in any named field.
std::vector<bool> NamedBytes(const RecordKind& kind);

// The kind whose file name (EXITINFO.BBS, Config.RA, ...) the path ends in, any case.
const RecordKind* KindOfFileName(std::string_view path);

// The records of a whole file; a file that is not a whole number of records (exactly one
// for a file of one record) is refused.
Failure SplitRecords(const RecordKind& kind, std::string_view path, std::span<const std::uint8_t> file,
                     std::vector<std::span<const std::uint8_t>>& records);

}  // namespace rafile
