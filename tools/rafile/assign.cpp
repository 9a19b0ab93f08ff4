#include "tools/rafile/assign.h"

#include <optional>
#include <string>

#include "tools/rafile/flag_list.h"
#include "tools/rafile/value_text.h"

namespace rafile {
namespace {

using kovi::FieldKind;
using kovi::FieldLayout;

struct NumberRange {
  std::int64_t low;
  std::int64_t high;
};

NumberRange RangeOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::Byte: return {0, 0xFF};
    case FieldKind::Word: return {0, 0xFFFF};
    case FieldKind::Integer: return {-32768, 32767};
    default: return {-2147483648LL, 2147483647LL};
  }
}

std::string BadValue(std::string_view name, std::string_view value, std::string_view wanted) {
  return "bad value '" + std::string(value) + "' for " + std::string(name) + ": " + std::string(wanted);
}

// Numbers are stored little-endian over the field's width; a negative number as its
// two's complement.
Failure SetNumber(const FieldLayout& field, std::span<std::uint8_t> record, std::string_view name,
                  std::string_view value) {
  NumberRange range = RangeOf(field.kind);
  std::optional<std::int64_t> number = ParseNumber(value, range.low, range.high);
  if (!number) {
    return BadValue(name, value, "a number from " + std::to_string(range.low) + " to " +
                                     std::to_string(range.high) + " is needed");
  }
  auto bits = static_cast<std::uint32_t>(*number);
  for (std::size_t i = 0; i < field.width; ++i) {
    record[field.offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  return std::nullopt;
}

Failure SetSwitch(const FieldLayout& field, std::span<std::uint8_t> record, std::string_view name,
                  std::string_view value) {
  // A switch is one byte: other byte values than 0 and 1 are taken as they are, so that
  // a record shown with odd bytes is written back the same.
  std::optional<bool> on = ParseSwitch(value);
  std::optional<std::int64_t> byte = on ? std::optional<std::int64_t>(*on ? 1 : 0) : ParseNumber(value, 0, 0xFF);
  if (!byte) return BadValue(name, value, "0, 1, true or false (or a byte value) is needed");
  record[field.offset] = static_cast<std::uint8_t>(*byte);
  return std::nullopt;
}

// A text is cut to the field; the bytes after it are cleared, so that a record written
// from zeros holds nothing but what was given.
void SetText(const FieldLayout& field, std::span<std::uint8_t> record, std::string_view value) {
  std::string bytes = Unescape(value);
  std::size_t capacity = field.width - 1;
  std::size_t length = std::min(bytes.size(), capacity);
  record[field.offset] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < capacity; ++i) {
    record[field.offset + 1 + i] = i < length ? static_cast<std::uint8_t>(bytes[i]) : 0;
  }
}

// Raw bytes are given as numbers from the field's start; the rest of the field is cleared.
Failure SetBytes(const FieldLayout& field, std::span<std::uint8_t> record, std::string_view name,
                 std::string_view value) {
  std::optional<std::vector<std::uint8_t>> bytes = ParseByteList(value);
  if (!bytes || bytes->size() > field.width) {
    return BadValue(name, value,
                    "up to " + std::to_string(field.width) + " byte values (0 to 255) are needed");
  }
  for (std::size_t i = 0; i < field.width; ++i) {
    record[field.offset + i] = i < bytes->size() ? (*bytes)[i] : 0;
  }
  return std::nullopt;
}

Failure SetFlagSets(const FieldLayout& field, std::span<std::uint8_t> record, std::string_view name,
                    std::string_view value) {
  std::optional<FlagSets> sets = ParseFlagList(value);
  if (!sets) return BadValue(name, value, "flags such as A1,B3 (sets A to D, flags 1 to 8) are needed");
  for (std::size_t i = 0; i < sets->size(); ++i) record[field.offset + i] = (*sets)[i];
  return std::nullopt;
}

bool IsFlagSet(const RecordKind& kind, std::string_view name) {
  for (std::string_view flag_set : kind.flag_sets) {
    if (SameName(flag_set, name)) return true;
  }
  return false;
}

// A numbered entry Name.N of one of the kind's text tables.
std::optional<kovi::FieldLayout> FindFamilyEntry(const RecordKind& kind, std::string_view name,
                                               std::string& problem) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  for (const TextFamily& family : kind.families) {
    if (!SameName(family.name, name.substr(0, dot))) continue;
    std::optional<std::int64_t> n = ParseNumber(name.substr(dot + 1), static_cast<std::int64_t>(family.first),
                                                static_cast<std::int64_t>(family.last));
    if (n) return family.entry(static_cast<std::size_t>(*n)).Layout();
    problem = "no entry " + std::string(name) + " in " + std::string(kind.file) + ": " +
              std::string(family.name) + " is numbered from " + std::to_string(family.first) + " to " +
              std::to_string(family.last);
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<kovi::FieldLayout> FindField(const RecordKind& kind, std::string_view name, std::string& problem) {
  for (const kovi::NamedField& field : kind.fields) {
    if (SameName(field.name, name)) return field.layout;
  }
  std::optional<kovi::FieldLayout> entry = FindFamilyEntry(kind, name, problem);
  if (!entry && problem.empty()) {
    problem = "unknown field '" + std::string(name) + "' in " + std::string(kind.file) +
              " (rafile fields " + std::string(kind.name) + " lists them)";
  }
  return entry;
}

}  // namespace

Failure SetFieldValue(const FieldLayout& field, std::span<std::uint8_t> record, std::string_view name,
                      std::string_view value) {
  switch (field.kind) {
    case FieldKind::Bool: return SetSwitch(field, record, name, value);
    case FieldKind::Text: SetText(field, record, value); return std::nullopt;
    case FieldKind::Bytes: return SetBytes(field, record, name, value);
    default: return SetNumber(field, record, name, value);
  }
}

Failure ApplyAssignment(const RecordKind& kind, std::span<std::uint8_t> record, std::string_view assignment) {
  std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    return "expected Name=Value, got '" + std::string(assignment) + "'";
  }
  std::string_view name = assignment.substr(0, equals);
  std::string_view value = assignment.substr(equals + 1);
  std::string problem;
  std::optional<FieldLayout> field = FindField(kind, name, problem);
  if (!field) return problem;
  if (field->kind == FieldKind::Bytes && IsFlagSet(kind, name) && LooksLikeFlagList(value)) {
    return SetFlagSets(*field, record, name, value);
  }
  return SetFieldValue(*field, record, name, value);
}

}  // namespace rafile
