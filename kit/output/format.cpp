// Filling the fields of a format string checked when it was compiled (kovi/format.h).
#include <kovi/format.h>

#include <charconv>
#include <string>

#include "kit/input/line_input.h"
#include "kit/output/text_output.h"

namespace kovi::format_detail {
namespace {

struct Field {
  char fill = ' ';
  char align = 0;  // '<', '>', '^', or 0 for the value's own
  bool zeros = false;
  std::size_t width = 0;
};

Field ParseField(std::string_view spec) {
  Field field;
  if (spec.empty()) return field;
  spec.remove_prefix(1);  // the ':'
  if (spec.size() >= 2 && IsAlign(spec[1])) {
    field.fill = spec[0];
    field.align = spec[1];
    spec.remove_prefix(2);
  } else if (!spec.empty() && IsAlign(spec[0])) {
    field.align = spec[0];
    spec.remove_prefix(1);
  }
  if (!spec.empty() && spec[0] == '0') {
    field.zeros = true;
    spec.remove_prefix(1);
  }
  for (char c : spec) field.width = field.width * 10 + static_cast<std::size_t>(c - '0');
  return field;
}

bool IsNumber(const Value& v) { return v.kind == Kind::Signed || v.kind == Kind::Unsigned; }

std::string NumberText(const Value& v) {
  char digits[24];
  auto end = v.kind == Kind::Signed ? std::to_chars(digits, digits + sizeof digits, v.signed_number).ptr
                                    : std::to_chars(digits, digits + sizeof digits, v.unsigned_number).ptr;
  return std::string(digits, end);
}

// Characters below a blank would be macros, AVATAR commands or cursor moves: a shown value
// leaves them out before it is measured.
std::string WithoutControls(std::string_view text) {
  std::string kept;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32) kept.push_back(c);
  return kept;
}

std::string Padded(const Value& v, const Field& field, bool shown) {
  std::string text = IsNumber(v) ? NumberText(v) : std::string(v.text);
  if (shown) text = WithoutControls(text);
  if (text.size() >= field.width) return text;
  const std::size_t pad = field.width - text.size();
  if (field.zeros) {
    const std::size_t sign = text[0] == '-' ? 1 : 0;
    text.insert(sign, pad, '0');
    return text;
  }
  const char align = field.align != 0 ? field.align : IsNumber(v) ? '>' : '<';
  const std::size_t left = align == '>' ? pad : align == '^' ? pad / 2 : 0;
  return std::string(left, field.fill) + text + std::string(pad - left, field.fill);
}

}  // namespace

void FormatStringIsWrong(const char*) {
  // Reached only while a format string is checked at compile time, where calling it is
  // the failure.
}

std::string Fill(std::string_view format, std::initializer_list<Value> values, bool shown) {
  std::string out;
  out.reserve(format.size());
  const Value* next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '}' || (c == '{' && format[i + 1] == '{')) {
      out.push_back(c);
      ++i;  // the brace doubled
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      continue;
    }
    const std::size_t close = format.find('}', i);
    const Field field = ParseField(format.substr(i + 1, close - i - 1));
    const std::string text = Padded(*next++, field, shown);
    out += shown ? LiteralText(text) : text;
    i = close;
  }
  return out;
}

void Write(std::string_view format, std::initializer_list<Value> values, bool line_end) {
  std::string text = Fill(format, values, true);
  if (line_end) {
    DoorWriteLine(text);
  } else {
    DoorWrite(text);
  }
}

}  // namespace kovi::format_detail
