// The value of one field of a record image written as text, in exactly the form that
// an assignment Name=Value takes back (see value_text.h and assign.h), so that what
// "rafile show" prints can be given to the writer again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kit/util/byte_image.h"

namespace rafile {

// Numbers in decimal (signed for integer and long); a boolean as its stored byte, 0 or 1
// normally; a text in the form of EscapeText; raw bytes as numbers separated by commas,
// trailing zeros left out; flag sets as flags such as A1,B3.
std::string FieldValueText(const kovi::FieldLayout& field, std::span<const std::uint8_t> record, bool flag_set);

// The bytes of a text in printable ASCII that Unescape gives back: every backslash as
// "\\", every byte below 0x20 or from 0x7F up as "\xHH" (upper-case digits), every other
// byte as itself. A backslash in the result always begins one of those two forms, so a
// text has one reading and two texts that differ in a byte are shown differently.
std::string EscapeText(std::string_view bytes);

}  // namespace rafile
