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
  kovi::FieldLayout layout;  // the bytes the value is read from
};

std::vector<ShownField> ShowRecord(const RecordKind& kind, std::span<const std::uint8_t> record);

// The lines of "rafile diff" for two records of the kind, "Name: OLD -> NEW" each, in
// table order: a field differs when its bytes do, and its values are shown as show
// prints them (an empty numbered entry as nothing). Where the two values read the same
// although the bytes differ (bytes after a text's length), the line says how many bytes
// differ and where. Bytes no named field covers are counted in a last line.
std::vector<std::string> RecordDifferences(const RecordKind& kind, std::span<const std::uint8_t> a,
                                           std::span<const std::uint8_t> b);

// The kind whose file name (EXITINFO.BBS, Config.RA, ...) the path ends in, any case.
const RecordKind* KindOfFileName(std::string_view path);

// The records of a whole file; a file that is not a whole number of records (exactly one
// for a file of one record) is refused.
Failure SplitRecords(const RecordKind& kind, std::string_view path, std::span<const std::uint8_t> file,
                     std::vector<std::span<const std::uint8_t>>& records);

}  // namespace rafile
