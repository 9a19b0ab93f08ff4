#include "tools/rafile/file_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace rafile {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string CannotWrite(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

}  // namespace

Failure WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return CannotWrite(path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return CannotWrite(path);
  if (std::fclose(file.release()) != 0) return CannotWrite(path);
  return std::nullopt;
}

}  // namespace rafile
