// One "Name=Value" assignment applied to a record image: the name picks a field of the
// record kind (case does not matter), a numbered entry such as MenuStack.2, and the
// value is read by the field's type.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tools/rafile/failure.h"
#include "tools/rafile/record_kinds.h"

namespace rafile {

Failure ApplyAssignment(const RecordKind& kind, std::span<std::uint8_t> record,
                        std::string_view assignment);

// Writes a value into one field; `name` only goes into the message.
Failure SetFieldValue(const kovi::FieldLayout& field, std::span<std::uint8_t> record,
                      std::string_view name, std::string_view value);

}  // namespace rafile
