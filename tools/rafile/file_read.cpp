#include "tools/rafile/file_read.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace rafile {

Failure ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path + ": " + std::strerror(errno);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return "cannot read " + path;
  return std::nullopt;
}

}  // namespace rafile
