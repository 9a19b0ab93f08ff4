// Watching the caller's line while a program runs: the caller hanging up (the connection
// closed or reset, the terminal hung up, DCD down), without reading anything the caller
// sent, which stays for the door afterwards or for a program that has the line.
#pragma once

#include <poll.h>

#include <cstdint>

#include "platform/real/line_driver.h"

namespace platform {

class CallerWatch {
 public:
  // `line` may be null: there is no caller to watch.
  explicit CallerWatch(LineDriver* line) : line_(line) {}

  // Entries for poll(): the side the caller's data come from and the side the door writes
  // to when that is another descriptor; negative descriptors when nothing is watched.
  pollfd ReadEntry() const;
  pollfd WriteEntry() const;
  // How long poll() may sleep before DCD is read again; -1 when no look is needed.
  int Timeout() const;
  // After poll() with the entries above: true once, when the caller has gone. The line
  // has no carrier from then on.
  bool Gone(short read_revents, short write_revents);

 private:
  static constexpr int kModemLookMs = 200;

  LineDriver* line_;
};

}  // namespace platform
