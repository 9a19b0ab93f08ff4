// rafile's reading of values: the input is one assignment, from a sysop's command line or
// from a "rafile show" of a file someone else wrote. The first byte picks the record
// kind; the second, below 0xF0, a field or numbered entry by its place and the rest is
// the value, otherwise the rest is the whole assignment, name included. Whatever it is,
// the assignment is taken or refused with a message in printable ASCII that leaves the
// record as it was; a record it gave (unless it wrote a table's raw bytes) is shown and
// written back from what was shown to the same bytes, and every value comes back
// through the text escapes.
//
// Longest input (-max_len): 1024 bytes: one assignment: a name and a value of up to 255
// characters, each escaped as \xNN at the most.
#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/rafile/assign.h"
#include "tools/rafile/field_text.h"
#include "tools/rafile/record_kinds.h"
#include "tools/rafile/record_show.h"
#include "tools/rafile/records.h"
#include "tools/rafile/value_text.h"

namespace {

using rafile::RecordKind;

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

// Whether the name is that of a raw field a table of numbered entries covers, such as
// MenuStack: its bytes are written as they are given, which need not be entries that
// show can print in full (a length beyond an entry, bytes after an empty one).
bool IsRawTable(const RecordKind& kind, std::string_view name) {
  for (const rafile::TextFamily& family : kind.families) {
    if (rafile::SameName(family.name, name)) return true;
  }
  return false;
}

// Every name an assignment of the kind can use whose record show prints in full: the
// fields, and the entries of the tables in place of the raw fields they cover.
std::vector<std::string> NamesOf(const RecordKind& kind) {
  std::vector<std::string> names;
  for (const kovi::NamedField& field : kind.fields) {
    if (!IsRawTable(kind, field.name)) names.emplace_back(field.name);
  }
  for (const rafile::TextFamily& family : kind.families) {
    for (std::size_t n = family.first; n <= family.last; ++n) {
      names.push_back(std::string(family.name) + "." + std::to_string(n));
    }
  }
  return names;
}

bool Printable(std::string_view text) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// The record written again from what show prints of it.
std::vector<std::uint8_t> WrittenBack(const RecordKind& kind, const std::vector<std::uint8_t>& record) {
  std::vector<std::string> lines;
  if (kind.many) lines.emplace_back(rafile::kRecordSeparator);
  for (const rafile::ShownField& field : rafile::ShowRecord(kind, record)) {
    Require(Printable(field.value));
    lines.push_back(field.name + "=" + field.value);
  }
  std::vector<std::string_view> args(lines.begin(), lines.end());
  std::vector<std::uint8_t> file;
  Require(!rafile::BuildRecords(kind, args, file));
  return file;
}

// What every input of a kind starts from, made once per kind and process: the names of
// the kind (listing them walks every field and table of the kind) and the record made
// from no values.
struct KindStart {
  std::vector<std::string> names;
  std::vector<std::uint8_t> empty;
};

const KindStart& StartOf(std::span<const RecordKind> kinds, std::size_t which) {
  static std::vector<KindStart> starts = [&] {
    std::vector<KindStart> made;
    for (const RecordKind& kind : kinds) {
      KindStart start{NamesOf(kind), {}};
      std::string_view no_values[] = {rafile::kRecordSeparator};
      Require(!rafile::BuildRecords(kind, kind.many ? std::span(no_values) : std::span<std::string_view>(),
                                    start.empty));
      made.push_back(std::move(start));
    }
    return made;
  }();
  return starts[which];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::span<const RecordKind> kinds = rafile::RecordKinds();
  const RecordKind& kind = kinds[data[0] % kinds.size()];
  const KindStart& kind_start = StartOf(kinds, data[0] % kinds.size());
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string assignment;
  if (data[1] < 0xF0) {
    const std::vector<std::string>& names = kind_start.names;
    assignment = names[data[1] % names.size()] + "=" + std::string(rest);
  } else {
    assignment = rest;
  }

  std::size_t equals = assignment.find('=');
  std::string name = assignment.substr(0, equals);
  std::string value = equals == std::string::npos ? "" : assignment.substr(equals + 1);
  Require(rafile::Unescape(rafile::EscapeText(value)) == value);

  const std::vector<std::uint8_t>& start = kind_start.empty;
  std::vector<std::uint8_t> record = start;
  if (rafile::Failure failed = rafile::ApplyAssignment(kind, record, assignment)) {
    Require(!failed->empty() && Printable(*failed));
    Require(record == start);
    return 0;
  }
  if (!IsRawTable(kind, name)) Require(WrittenBack(kind, record) == record);
  return 0;
}
