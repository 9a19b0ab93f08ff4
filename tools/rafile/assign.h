// One "Name=Value" assignment applied to a record image: the name picks a field of the
// record kind (case does not matter) or a numbered entry such as MenuStack.2, and the
// value is read by the field's type. A value the field cannot hold (a number out of its
// range, a time or date not in its form, an unknown flag) is refused with a message that
// begins with the field's name, and the record is left as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tools/rafile/failure.h"
#include "tools/rafile/record_kinds.h"

namespace rafile {

Failure ApplyAssignment(const RecordKind& kind, std::span<std::uint8_t> record,
                        std::string_view assignment);

}  // namespace rafile
