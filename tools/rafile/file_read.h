// Reading a whole file at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rafile/failure.h"

namespace rafile {

Failure ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace rafile
