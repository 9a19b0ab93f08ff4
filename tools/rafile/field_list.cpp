/*
 * Builds the listings of record fields and DORINFO1.DEF lines and returns them as strings.
 * Headings and entries alike pass through Row, which keeps the columns aligned. For a record kind
 * the single fields come first, then the numbered families, then the lines on what the file starts
 * with. A family covers several fields and so has no one offset, which is why that column stays
 * blank for it.
 */
#include "tools/rafile/field_list.h"

#include <cstdio>

#include "tools/rafile/text_files.h"

namespace rafile {
namespace {

std::string FormText(TextForm form) {
  switch (form) {
    case TextForm::Time: return ", a time HH:MM";
    case TextForm::Date: return ", a date MM-DD-YY";
    case TextForm::Free: break;
  }
  return "";
}

std::string TypeOf(const kovi::FieldLayout& layout) {
  switch (layout.kind) {
    case kovi::FieldKind::Byte: return "byte";
    case kovi::FieldKind::Bool: return "boolean";
    case kovi::FieldKind::Word: return "word";
    case kovi::FieldKind::Integer: return "integer";
    case kovi::FieldKind::Long: return "long";
    // The first byte of a text field holds its length, so a width of 36 is listed as text 35.
    case kovi::FieldKind::Text: return "text " + std::to_string(layout.width - 1);
    case kovi::FieldKind::Bytes: return std::to_string(layout.width) + " bytes";
  }
  return "?";
}

std::string Row(std::string_view name, std::string_view place, std::string_view type) {
  // A row beyond 159 characters would be cut by snprintf and lose its newline. The precisions are
  // needed because a string_view need not end in a null byte.
  char line[160];
  std::snprintf(line, sizeof line, "  %-24.*s %-8.*s %.*s\n", static_cast<int>(name.size()), name.data(),
                static_cast<int>(place.size()), place.data(), static_cast<int>(type.size()), type.data());
  return line;
}

}  // namespace

std::string ListFields(const RecordKind& kind) {
  std::string out = std::string(kind.file) + ", " + std::to_string(kind.size) + " bytes a record" +
                    (kind.many ? ", several records" : "") + ":\n";
  out += Row("Field", "Offset", "Type");
  for (const kovi::NamedField& field : kind.fields) {
    std::string type = TypeOf(field.layout) + FormText(FormOf(kind, field.name));
    for (std::string_view flag_set : kind.flag_sets) {
      if (flag_set == field.name) type += ", or flags such as A1,B3";
    }
    out += Row(field.name, std::to_string(field.layout.offset), type);
  }
  for (const TextFamily& family : kind.families) {
    std::string name = std::string(family.name) + "." + std::to_string(family.first) + ".." +
                       std::to_string(family.last);
    out += Row(name, "", std::string(family.layout) + FormText(family.form));
  }
  for (std::string_view start : kind.start) out += "Starts with " + std::string(start) + "\n";
  return out;
}

std::string ListDorInfoLines() {
  std::string out = "DORINFO1.DEF, lines ending in CR LF (line 4 is the port argument):\n";
  out += Row("Line", "Number", "Unless given");
  std::size_t number = 1;
  for (const DorInfoLine& line : DorInfoLines()) {
    if (number == 4) ++number;
    std::string quoted = "'";
    quoted.append(line.standard).append("'");
    out += Row(line.name, std::to_string(number++), quoted);
  }
  return out;
}

}  // namespace rafile
