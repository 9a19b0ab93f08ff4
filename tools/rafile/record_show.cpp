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

void ShowFamily(const TextFamily& family, std::span<const std::uint8_t> record, std::vector<ShownField>& shown) {
  for (std::size_t n = family.first; n <= family.last; ++n) {
    kovi::FieldLayout entry = family.entry(n).Layout();
    if (record[entry.offset] == 0) continue;
    shown.push_back({std::string(family.name) + "." + std::to_string(n), FieldValueText(entry, record, false)});
  }
}

std::string_view BaseName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<ShownField> ShowRecord(const RecordKind& kind, std::span<const std::uint8_t> record) {
  std::vector<ShownField> shown;
  for (const kovi::NamedField& field : kind.fields) {
    if (const TextFamily* family = FamilyNamed(kind, field.name)) {
      ShowFamily(*family, record, shown);
      continue;
    }
    shown.push_back({std::string(field.name), FieldValueText(field.layout, record, IsFlagSet(kind, field.name))});
  }
  return shown;
}

std::vector<bool> NamedBytes(const RecordKind& kind) {
  std::vector<bool> named(kind.size, false);
  for (const kovi::NamedField& field : kind.fields) {
    for (std::size_t i = 0; i < field.layout.width; ++i) named[field.layout.offset + i] = true;
  }
  return named;
}

const RecordKind* KindOfFileName(std::string_view path) {
  std::string_view name = BaseName(path);
  for (const RecordKind& kind : RecordKinds()) {
    if (SameName(kind.file, name)) return &kind;
  }
  return nullptr;
}

Failure SplitRecords(const RecordKind& kind, std::string_view path, std::span<const std::uint8_t> file,
                     std::vector<std::span<const std::uint8_t>>& records) {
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
