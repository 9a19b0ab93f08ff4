/*
 * Turns the bytes of one record field into text according to the field's kind. FieldValueText is
 * the way in: it sends texts through EscapeText, flag sets to FlagListText and numbers to
 * NumberText, and the record itself is only read.
 */
#include "tools/rafile/field_text.h"

#include <algorithm>
#include <cstdio>

#include "tools/rafile/flag_list.h"

namespace rafile {
namespace {

using kovi::FieldKind;
using kovi::FieldLayout;

// Gathers the bytes lowest first, so 34 12 in hex gives 0x1234; the casts then bring in the sign,
// so FF FF is 65535 as a word but -1 as an integer. The width must not exceed 4, the size of bits.
std::string NumberText(const FieldLayout& field, std::span<const std::uint8_t> record) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < field.width; ++i) bits |= static_cast<std::uint32_t>(record[field.offset + i]) << (8 * i);
  switch (field.kind) {
    case FieldKind::Integer: return std::to_string(static_cast<std::int16_t>(bits));
    case FieldKind::Long: return std::to_string(static_cast<std::int32_t>(bits));
    default: return std::to_string(bits);
  }
}

// A text reads at most its capacity, whatever its length byte claims.
std::string TextValue(const FieldLayout& field, std::span<const std::uint8_t> record) {
  std::size_t length = std::min<std::size_t>(record[field.offset], field.width - 1);
  auto first = record.begin() + static_cast<std::ptrdiff_t>(field.offset + 1);
  return EscapeText(std::string(first, first + static_cast<std::ptrdiff_t>(length)));
}

// Zeros between other values stay: 1,0,2,0,0 becomes 1,0,2. Bytes that are all zero give an empty
// text.
std::string ByteListText(std::span<const std::uint8_t> bytes) {
  std::size_t used = bytes.size();
  while (used > 0 && bytes[used - 1] == 0) --used;
  std::string text;
  for (std::size_t i = 0; i < used; ++i) {
    if (i > 0) text += ',';
    text += std::to_string(bytes[i]);
  }
  return text;
}

}  // namespace

std::string EscapeText(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    // Where char is signed, the byte 0xE9 would be negative, and its hex form, cut by the buffer,
    // would come out as \xFF.
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      text += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    } else {
      text += c;
    }
  }
  return text;
}

// The whole field must lie within the record, since subspan does not check it.
std::string FieldValueText(const FieldLayout& field, std::span<const std::uint8_t> record, bool flag_set) {
  std::span<const std::uint8_t> bytes = record.subspan(field.offset, field.width);
  switch (field.kind) {
    case FieldKind::Bool: return std::to_string(bytes[0]);
    case FieldKind::Text: return TextValue(field, record);
    case FieldKind::Bytes:
      if (flag_set && bytes.size() == 4) return FlagListText({bytes[0], bytes[1], bytes[2], bytes[3]});
      return ByteListText(bytes);
    default: return NumberText(field, record);
  }
}

}  // namespace rafile
