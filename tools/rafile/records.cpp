/*
 * Builds the bytes of a record file from command-line words. BuildRecords cuts the arguments into
 * groups at the separator, and BuildOne turns each group into one record and appends it to the
 * file. Since records are only appended, the caller's buffer should start empty.
 */
#include "tools/rafile/records.h"

#include <string>

#include "tools/rafile/assign.h"

namespace rafile {
namespace {

Failure BuildOne(const RecordKind& kind, std::span<const std::string_view> assignments,
                 std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> record(kind.size, 0);
  // The start values go in first, so that a user's assignment to the same field overrides them.
  for (std::string_view start : kind.start) {
    if (Failure failed = ApplyAssignment(kind, record, start)) return failed;
  }
  for (std::string_view assignment : assignments) {
    if (Failure failed = ApplyAssignment(kind, record, assignment)) return failed;
  }
  // Reached only when all assignments were taken, so a failed record leaves no part of itself in
  // `file`.
  file.insert(file.end(), record.begin(), record.end());
  return std::nullopt;
}

// The argument groups between separators; the group before the first separator is
// dropped when it is empty.
std::vector<std::span<const std::string_view>> SplitRecords(std::span<const std::string_view> args) {
  std::vector<std::span<const std::string_view>> groups;
  std::size_t begin = 0;
  bool after_separator = false;
  // Runs one step past the last argument, so that the end closes the last group as a separator
  // would.
  for (std::size_t i = 0; i <= args.size(); ++i) {
    if (i < args.size() && args[i] != kRecordSeparator) continue;
    // For "--record Level=5" nothing is pushed at i = 0, then the group of one at i = 2. After a
    // separator even an empty group counts, so a trailing "--record" adds a record of start
    // values.
    if (after_separator || i > begin) groups.push_back(args.subspan(begin, i - begin));
    begin = i + 1;
    after_separator = true;
  }
  return groups;
}

}  // namespace

Failure BuildRecords(const RecordKind& kind, std::span<const std::string_view> args,
                     std::vector<std::uint8_t>& file) {
  std::vector<std::span<const std::string_view>> groups = SplitRecords(args);
  if (!kind.many && groups.size() > 1) {
    return std::string(kind.file) + " holds one record: use no " + std::string(kRecordSeparator);
  }
  // With no arguments a kind of one record still gets its record; a kind of several gets an empty
  // file.
  if (!kind.many && groups.empty()) return BuildOne(kind, {}, file);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (Failure failed = BuildOne(kind, groups[i], file)) {
      if (!kind.many) return failed;
      return "record " + std::to_string(i + 1) + ": " + *failed;
    }
  }
  return std::nullopt;
}

}  // namespace rafile
