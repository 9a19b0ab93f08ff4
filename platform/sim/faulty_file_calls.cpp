/*
 * Each call first asks Interrupt, then looks for rules of the kinds that concern it, and reaches
 * the inner calls only if none makes it fail. Open remembers the path behind each descriptor, so
 * that later calls, given just a number, can be matched to a rule by name. Rules carry state: Fail
 * uses up their failures and WritableBytes their room, so the order of calls decides which one
 * fails.
 */
#include "platform/sim/faulty_file_calls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>

namespace platform {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // toupper is undefined for negative values, which a plain char from 0x80 up may have.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

std::string_view NameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A count of 1 stays 1, since a read of 0 bytes would look like the end of the file; 7 becomes 3.
std::size_t Half(std::size_t count) { return count > 1 ? count / 2 : count; }

}  // namespace

FileFaultRule* FaultyFileCalls::RuleFor(FileFault fault, std::string_view path) {
  for (FileFaultRule& rule : rules_) {
    // A rule with no failures left is passed over, so a later one of the same kind can take its
    // place; -1 never reaches 0.
    if (rule.fault != fault || rule.failures == 0) continue;
    if (rule.name.empty() || SameName(rule.name, NameOf(path))) return &rule;
  }
  return nullptr;
}

std::string_view FaultyFileCalls::PathOf(int fd) const {
  const auto found = paths_.find(fd);
  return found == paths_.end() ? std::string_view() : std::string_view(found->second);
}

int FaultyFileCalls::Fail(int error, FileFaultRule* rule) {
  if (rule != nullptr && rule->failures > 0) --rule->failures;
  ++failed_calls_;
  errno = error;
  return -1;
}

bool FaultyFileCalls::Interrupt(std::string_view path) {
  if (RuleFor(FileFault::Interrupted, path) == nullptr) return false;
  // One flag serves all files and calls: the first matching call turns it false and is
  // interrupted, the next turns it back and goes through, so a simple retry succeeds.
  interrupt_next_ = !interrupt_next_;
  return !interrupt_next_;
}

int FaultyFileCalls::Open(const char* path, int flags, mode_t mode) {
  if (Interrupt(path)) return Fail(EINTR, RuleFor(FileFault::Interrupted, path));
  const int fd = inner_.Open(path, flags, mode);
  if (fd >= 0) paths_[fd] = path;
  return fd;
}

ssize_t FaultyFileCalls::Read(int fd, void* into, std::size_t count) {
  const std::string_view path = PathOf(fd);
  if (Interrupt(path)) return Fail(EINTR, RuleFor(FileFault::Interrupted, path));
  if (FileFaultRule* bad = RuleFor(FileFault::ReadError, path)) return Fail(EIO, bad);
  if (RuleFor(FileFault::ShortRead, path) != nullptr) count = Half(count);
  return inner_.Read(fd, into, count);
}

std::size_t FaultyFileCalls::WritableBytes(int fd, std::string_view path, std::size_t count, int& error) {
  if (FileFaultRule* broken = RuleFor(FileFault::WriteError, path)) {
    // With room 10, writes of 8 bytes put down 8, then 2, and the third fails.
    const std::size_t fits = std::min(count, broken->room);
    broken->room -= fits;
    if (fits == 0) error = EIO;
    return fits;
  }
  if (FileFaultRule* full = RuleFor(FileFault::NoSpace, path)) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return count;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // An appending write lands at the end wherever the descriptor's offset stands.
    const bool append = (::fcntl(fd, F_GETFL) & O_APPEND) != 0;
    const off_t at = append ? static_cast<off_t>(size) : ::lseek(fd, 0, SEEK_CUR);
    const auto position = static_cast<std::uint64_t>(std::max<off_t>(at, 0));
    // Overwriting costs no room: at position 90 of a 100-byte file, 30 bytes with room 5 give 10
    // in place and 5 grown, so 15.
    const std::size_t in_place = position < size ? static_cast<std::size_t>(std::min<std::uint64_t>(size - position, count)) : 0;
    const std::size_t grown = std::min(count - in_place, full->room);
    full->room -= grown;
    if (in_place + grown == 0) error = ENOSPC;
    return in_place + grown;
  }
  return RuleFor(FileFault::ShortWrite, path) != nullptr ? Half(count) : count;
}

ssize_t FaultyFileCalls::Write(int fd, const void* bytes, std::size_t count) {
  const std::string_view path = PathOf(fd);
  if (Interrupt(path)) return Fail(EINTR, RuleFor(FileFault::Interrupted, path));
  int error = 0;
  // An empty write skips the rules, where fitting 0 bytes would count as an error.
  const std::size_t fits = count == 0 ? 0 : WritableBytes(fd, path, count, error);
  if (error != 0) {
    return Fail(error, RuleFor(error == EIO ? FileFault::WriteError : FileFault::NoSpace, path));
  }
  return inner_.Write(fd, bytes, fits);
}

int FaultyFileCalls::Lock(int fd, struct flock& lock) {
  const std::string_view path = PathOf(fd);
  if (Interrupt(path)) return Fail(EINTR, RuleFor(FileFault::Interrupted, path));
  if (FileFaultRule* held = RuleFor(FileFault::SharingConflict, path)) return Fail(EAGAIN, held);
  return inner_.Lock(fd, lock);
}

int FaultyFileCalls::Truncate(int fd, off_t size) {
  const std::string_view path = PathOf(fd);
  if (Interrupt(path)) return Fail(EINTR, RuleFor(FileFault::Interrupted, path));
  return inner_.Truncate(fd, size);
}

int FaultyFileCalls::Unlink(const char* path) {
  if (Interrupt(path)) return Fail(EINTR, RuleFor(FileFault::Interrupted, path));
  return inner_.Unlink(path);
}

}  // namespace platform
