// The system calls of the DOS file services, passed through to Linux's own unless a test
// has made them fail: a disk that fills up or breaks, a call interrupted by a signal, a
// file another process holds locked, a read or a write that comes back short. Each rule
// holds for the files whose name it gives, so one file can fail while the rest works.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/file_calls.h"

namespace platform {

enum class FileFault : std::uint8_t {
  NoSpace,          // bytes past a file's end fit only into `room`; then ENOSPC
  WriteError,       // writes go through for `room` bytes, then fail with EIO
  ShortWrite,       // every write takes only half of its bytes
  ShortRead,        // every read gives only half of what it asked for
  ReadError,        // reads fail with EIO, as on a disk with a bad sector
  Interrupted,      // every call is interrupted once (EINTR) before it goes through
  SharingConflict,  // another process holds the file locked: no sharing lock is granted
};

struct FileFaultRule {
  FileFault fault = FileFault::NoSpace;
  // The file's name (the last part of its path, any case); empty for every file.
  std::string name;
  std::size_t room = 0;  // NoSpace and WriteError: the bytes that still go through
  int failures = -1;     // how many calls fail before the fault is gone; -1 for ever
};

class FaultyFileCalls final : public FileCalls {
 public:
  explicit FaultyFileCalls(FileCalls& inner) : inner_(inner) {}

  void Add(FileFaultRule rule) { rules_.push_back(std::move(rule)); }
  void Clear() { rules_.clear(); }
  // Calls made to fail so far (interruptions included).
  int FailedCalls() const { return failed_calls_; }

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* into, std::size_t count) override;
  ssize_t Write(int fd, const void* bytes, std::size_t count) override;
  int Lock(int fd, struct flock& lock) override;
  int Truncate(int fd, off_t size) override;
  int Unlink(const char* path) override;

 private:
  // The rule of that kind for the file, when one holds and has failures left.
  FileFaultRule* RuleFor(FileFault fault, std::string_view path);
  std::string_view PathOf(int fd) const;
  // True when the call is to be interrupted this time (every other matching call).
  bool Interrupt(std::string_view path);
  // How many of `count` bytes a write at the descriptor's position may put down.
  std::size_t WritableBytes(int fd, std::string_view path, std::size_t count, int& error);
  int Fail(int error, FileFaultRule* rule);

  FileCalls& inner_;
  std::vector<FileFaultRule> rules_;
  std::map<int, std::string> paths_;  // descriptors opened through these calls
  bool interrupt_next_ = true;
  int failed_calls_ = 0;
};

}  // namespace platform
