/*
 * Turns the raw bytes of a record into named values and compares two records field by field.
 * RecordFields walks the kind's field table for both uses: ShowRecord has it leave empty numbered
 * entries out, RecordDifferences has it keep them. Offsets are used unchecked, so a record must
 * have kind.size bytes, which SplitRecords ensures when it cuts up a file. The records it cuts are
 * views into the file's bytes, so that buffer must outlive them and keep its size.
 */
#include "tools/rafile/record_show.h"

#include "tools/rafile/field_text.h"
#include "tools/rafile/value_text.h"

namespace rafile {
namespace {

const TextFamily* FamilyNamed(const RecordKind& kind, std::string_view name) {
  for (const TextFamily& family : kind.families) {
    if (family.name == name) return &family;
  }
  return nullptr;
}

bool IsFlagSet(const RecordKind& kind, std::string_view name) {
  for (std::string_view flag_set : kind.flag_sets) {
    if (flag_set == name) return true;
  }
  return false;
}

// Every entry of a table, empty ones included when `all`.
void ShowFamily(const TextFamily& family, std::span<const std::uint8_t> record, bool all,
                std::vector<ShownField>& shown) {
  for (std::size_t n = family.first; n <= family.last; ++n) {
    kovi::FieldLayout entry = family.entry(n).Layout();
    // A zero first byte marks an empty entry, whatever bytes are left behind it.
    if (!all && record[entry.offset] == 0) continue;
    shown.push_back(
        {std::string(family.name) + "." + std::to_string(n), FieldValueText(entry, record, false), entry});
  }
}

std::vector<ShownField> RecordFields(const RecordKind& kind, std::span<const std::uint8_t> record, bool all) {
  std::vector<ShownField> shown;
  for (const kovi::NamedField& field : kind.fields) {
    // A family replaces the raw field of the same name, at that field's place in the table; a
    // family whose name matches no field would not be shown.
    if (const TextFamily* family = FamilyNamed(kind, field.name)) {
      ShowFamily(*family, record, all, shown);
      continue;
    }
    shown.push_back({std::string(field.name), FieldValueText(field.layout, record, IsFlagSet(kind, field.name)),
                     field.layout});
  }
  return shown;
}

struct ByteDifference {
  std::size_t count = 0;
  std::size_t first = 0;
};

// The bytes from `offset` on, `width` of them, that differ, and where the first lies.
ByteDifference CompareBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t offset,
                            std::size_t width, const std::vector<bool>* skip) {
  ByteDifference found;
  for (std::size_t i = offset; i < offset + width; ++i) {
    // `skip` is indexed by offset in the record, not by position within the compared range, so it
    // needs an element for each byte up to offset + width.
    if ((skip && (*skip)[i]) || a[i] == b[i]) continue;
    // The count is still 0 only at the first difference, so `first` is set once: differences at 11
    // and 13 give count 2, first 11.
    if (found.count++ == 0) found.first = i;
  }
  return found;
}

std::string Where(const ByteDifference& d) {
  return std::to_string(d.count) + " byte(s) differ, the first at offset " + std::to_string(d.first);
}

// Whether a byte of the record lies in any named field.
std::vector<bool> NamedBytes(const RecordKind& kind) {
  // A field that a family covers is marked here through its raw entry in the table, so its bytes
  // are not counted a second time as unnamed.
  std::vector<bool> named(kind.size, false);
  for (const kovi::NamedField& field : kind.fields) {
    for (std::size_t i = 0; i < field.layout.width; ++i) named[field.layout.offset + i] = true;
  }
  return named;
}

// Only '/' separates directories; a path without one is the name itself, and a path ending in one
// gives an empty name.
std::string_view BaseName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<ShownField> ShowRecord(const RecordKind& kind, std::span<const std::uint8_t> record) {
  return RecordFields(kind, record, false);
}

std::vector<std::string> RecordDifferences(const RecordKind& kind, std::span<const std::uint8_t> a,
                                           std::span<const std::uint8_t> b) {
  std::vector<std::string> lines;
  // Empty entries are kept in both lists, so that they have the same length and index i means the
  // same field in each. Without that, an entry filled on one side only would shift all later
  // pairs.
  std::vector<ShownField> fields_a = RecordFields(kind, a, true);
  std::vector<ShownField> fields_b = RecordFields(kind, b, true);
  for (std::size_t i = 0; i < fields_a.size(); ++i) {
    const kovi::FieldLayout& layout = fields_a[i].layout;
    // The bytes decide, not the shown values, so a change that the text hides is still reported.
    ByteDifference d = CompareBytes(a, b, layout.offset, layout.width, nullptr);
    if (d.count == 0) continue;
    std::string line = fields_a[i].name + ": " + fields_a[i].value + " -> " + fields_b[i].value;
    if (fields_a[i].value == fields_b[i].value) line += " (the same value, but " + Where(d) + ")";
    lines.push_back(line);
  }
  std::vector<bool> named = NamedBytes(kind);
  // Runs over the whole record, with the bytes already compared by field masked out.
  ByteDifference d = CompareBytes(a, b, 0, kind.size, &named);
  if (d.count > 0) {
    lines.push_back(std::to_string(d.count) + " byte(s) outside the named fields, the first at offset " +
                    std::to_string(d.first));
  }
  return lines;
}

// The whole last part of the path must match, so "old/modem.ra" is found but "MODEM.RA.bak" is
// not. Null when no kind matches.
const RecordKind* KindOfFileName(std::string_view path) {
  std::string_view name = BaseName(path);
  for (const RecordKind& kind : RecordKinds()) {
    if (SameName(kind.file, name)) return &kind;
  }
  return nullptr;
}

Failure SplitRecords(const RecordKind& kind, std::string_view path, std::span<const std::uint8_t> file,
                     std::vector<std::span<const std::uint8_t>>& records) {
  // An empty file passes for a kind of several records, as 0 % size is 0, and gives no records;
  // for a kind of one record it is refused.
  bool whole = kind.many ? file.size() % kind.size == 0 : file.size() == kind.size;
  if (!whole) {
    return std::string(path) + " is " + std::to_string(file.size()) + " bytes, not " +
           (kind.many ? "a whole number of records of " : "one record of ") + std::to_string(kind.size) +
           " bytes (" + std::string(kind.file) + ")";
  }
  records.clear();
  for (std::size_t at = 0; at < file.size(); at += kind.size) records.push_back(file.subspan(at, kind.size));
  return std::nullopt;
}

}  // namespace rafile
