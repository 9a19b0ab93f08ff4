#include "tools/rafile/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/file_kind.h"
#include "platform/host/owned_fd.h"
#include "platform/host/retry_eintr.h"

namespace rafile {
namespace {

std::string CannotRead(const std::string& path, int error) {
  return "cannot read " + path + ": " + std::strerror(error);
}

}  // namespace

Failure ReadFileOfKind(platform::FileCalls& calls, const std::string& path, const ReadLimits& limits,
                       std::vector<std::uint8_t>& bytes) {
  // O_NONBLOCK: opening a FIFO or a terminal returns at once, and fstat then refuses it.
  const platform::OwnedFd file(platform::RetryOnEintr(
      [&] { return calls.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0); }));
  if (file.get() < 0) return CannotRead(path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return CannotRead(path, errno);
  if (!S_ISREG(info.st_mode)) return path + " " + platform::KindWords(info.st_mode) + ", not a regular file";
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size < limits.least) return path + " is " + std::to_string(size) + " bytes, " + limits.too_short;
  if (size > limits.most) {
    return path + " is " + std::to_string(size) + " bytes, more than the " + std::to_string(limits.most) +
           " bytes such a file may have";
  }
  // The file may still grow or shrink while it is read: no more than `keep` is taken, and
  // what it holds then is what the caller judges.
  bytes.assign(static_cast<std::size_t>(std::min(size, limits.keep)), 0);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n =
        platform::RetryOnEintr([&] { return calls.Read(file.get(), bytes.data() + got, bytes.size() - got); });
    if (n < 0) return CannotRead(path, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return std::nullopt;
}

}  // namespace rafile
