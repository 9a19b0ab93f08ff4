// Writing a whole file at once, replacing what was there.
#pragma once

#include <string>
#include <string_view>

#include "tools/rafile/failure.h"

namespace rafile {

Failure WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace rafile
