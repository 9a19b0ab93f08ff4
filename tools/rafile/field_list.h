// The field listing of "rafile fields KIND", made from the same tables that the writer
// and the door use.
#pragma once

#include <string>

#include "tools/rafile/record_kinds.h"

namespace rafile {

std::string ListFields(const RecordKind& kind);
std::string ListDorInfoLines();

}  // namespace rafile
