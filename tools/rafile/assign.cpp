#include "tools/rafile/assign.h"

#include <optional>
#include <string>

#include "tools/rafile/field_text.h"
#include "tools/rafile/flag_list.h"
#include "tools/rafile/value_check.h"
#include "tools/rafile/value_text.h"

namespace rafile {
namespace {

using kovi::FieldKind;
using kovi::FieldLayout;

// The field an assignment names, under the name the tables give it.
struct Target {
  std::string name;
  FieldLayout layout;
  TextForm form = TextForm::Free;
  bool flag_set = false;
};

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

// Numbers are stored little-endian over the field's width; a negative number as its
// two's complement.
Failure SetNumber(const Target& target, std::span<std::uint8_t> record, std::string_view value) {
  NumberRange range = RangeOf(target.layout.kind);
  std::int64_t number = 0;
  if (Failure failed = CheckNumber(target.name, value, range.low, range.high, number)) return failed;
  auto bits = static_cast<std::uint32_t>(number);
  for (std::size_t i = 0; i < target.layout.width; ++i) {
    record[target.layout.offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  return std::nullopt;
}

Failure SetSwitch(const Target& target, std::span<std::uint8_t> record, std::string_view value) {
  // A switch is one byte: other byte values than 0 and 1 are taken as they are, so that
  // a record shown with odd bytes is written back the same.
  std::int64_t byte = 0;
  if (std::optional<bool> on = ParseSwitch(value)) {
    byte = *on ? 1 : 0;
  } else if (!ReadNumber(value)) {
    return NotA(target.name, value, "a boolean (0, 1, true or false, or a byte value 0 to 255)");
  } else if (Failure failed = CheckNumber(target.name, value, 0, 0xFF, byte)) {
    return failed;
  }
  record[target.layout.offset] = static_cast<std::uint8_t>(byte);
  return std::nullopt;
}

// A text is cut to the field; the bytes after it are cleared, so that a record written
// from zeros holds nothing but what was given. A time or a date is that or nothing.
Failure SetText(const Target& target, std::span<std::uint8_t> record, std::string_view value) {
  std::string bytes = Unescape(value);
  if (target.form == TextForm::Time && !bytes.empty() && !IsTime(bytes)) {
    return NotA(target.name, bytes, "a time (HH:MM)");
  }
  if (target.form == TextForm::Date && !bytes.empty() && !IsDate(bytes)) {
    return NotA(target.name, bytes, "a date (MM-DD-YY)");
  }
  const FieldLayout& field = target.layout;
  std::size_t capacity = field.width - 1;
  std::size_t length = std::min(bytes.size(), capacity);
  record[field.offset] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < capacity; ++i) {
    record[field.offset + 1 + i] = i < length ? static_cast<std::uint8_t>(bytes[i]) : 0;
  }
  return std::nullopt;
}

// Raw bytes are given as numbers from the field's start; the rest of the field is cleared.
Failure SetBytes(const Target& target, std::span<std::uint8_t> record, std::string_view value) {
  const FieldLayout& field = target.layout;
  std::optional<std::vector<std::uint8_t>> bytes = ParseByteList(value);
  if (!bytes || bytes->size() > field.width) {
    std::string wanted = "a list of up to " + std::to_string(field.width) + " byte values (each 0 to 255)";
    if (target.flag_set) wanted += " or flags such as A1,B3";
    return NotA(target.name, value, wanted);
  }
  for (std::size_t i = 0; i < field.width; ++i) {
    record[field.offset + i] = i < bytes->size() ? (*bytes)[i] : 0;
  }
  return std::nullopt;
}

Failure SetFlagSets(const Target& target, std::span<std::uint8_t> record, std::string_view value) {
  std::optional<FlagSets> sets = ParseFlagList(value);
  if (!sets) return NotA(target.name, value, "a flag list (sets A to D, flags 1 to 8, such as A1,B3)");
  for (std::size_t i = 0; i < sets->size(); ++i) record[target.layout.offset + i] = (*sets)[i];
  return std::nullopt;
}

bool IsFlagSet(const RecordKind& kind, std::string_view name) {
  for (std::string_view flag_set : kind.flag_sets) {
    if (flag_set == name) return true;
  }
  return false;
}

// A numbered entry Name.N of one of the kind's text tables, N in decimal.
std::optional<Target> FindFamilyEntry(const RecordKind& kind, std::string_view name, std::string& problem) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  for (const TextFamily& family : kind.families) {
    if (!SameName(family.name, name.substr(0, dot))) continue;
    std::optional<std::size_t> n = ParseDecimal(name.substr(dot + 1), family.last);
    if (n && *n >= family.first) {
      return Target{std::string(family.name) + "." + std::to_string(*n), family.entry(*n).Layout(), family.form};
    }
    problem = "no entry " + EscapeText(name) + " in " + std::string(kind.file) + ": " +
              std::string(family.name) + " is numbered from " + std::to_string(family.first) + " to " +
              std::to_string(family.last);
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Target> FindField(const RecordKind& kind, std::string_view name, std::string& problem) {
  for (const kovi::NamedField& field : kind.fields) {
    if (SameName(field.name, name)) {
      return Target{std::string(field.name), field.layout, FormOf(kind, field.name), IsFlagSet(kind, field.name)};
    }
  }
  std::optional<Target> entry = FindFamilyEntry(kind, name, problem);
  if (!entry && problem.empty()) {
    problem = "unknown field '" + EscapeText(name) + "' in " + std::string(kind.file) +
              " (rafile fields " + std::string(kind.name) + " lists them)";
  }
  return entry;
}

Failure SetFieldValue(const Target& target, std::span<std::uint8_t> record, std::string_view value) {
  switch (target.layout.kind) {
    case FieldKind::Bool: return SetSwitch(target, record, value);
    case FieldKind::Text: return SetText(target, record, value);
    case FieldKind::Bytes:
      if (target.flag_set && LooksLikeFlagList(value)) return SetFlagSets(target, record, value);
      return SetBytes(target, record, value);
    default: return SetNumber(target, record, value);
  }
}

}  // namespace

Failure ApplyAssignment(const RecordKind& kind, std::span<std::uint8_t> record, std::string_view assignment) {
  std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    return "expected Name=Value, got '" + EscapeText(assignment) + "'";
  }
  std::string_view name = assignment.substr(0, equals);
  std::string problem;
  std::optional<Target> target = FindField(kind, name, problem);
  if (!target) return problem;
  return SetFieldValue(*target, record, assignment.substr(equals + 1));
}

}  // namespace rafile
