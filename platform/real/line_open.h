// Reaching the caller's line of a KOVI_LINE setting: the descriptors a BBS handed over
// (stdio, fd:N), a connection to a bridge (tcp, unix), one incoming connection
// (listen), or a serial device.
#pragma once

#include <cstdint>
#include <string>

#include "platform/real/settings.h"

namespace platform {

struct LineEnds {
  int read_fd = -1;
  int write_fd = -1;    // the same as read_fd except for stdio
  bool owned = false;   // opened here (tcp, unix, listen, serial): closed by the driver
  bool serial = false;  // a serial device: carrier is DCD, hanging up lowers DTR
};

enum class OpenOutcome : std::uint8_t {
  Open,
  Failed,  // `error` says why, as a line for the sysop
  Woken,   // the wake descriptor became readable (a signal came) before a caller did
};

struct OpenedLine {
  OpenOutcome outcome = OpenOutcome::Failed;
  LineEnds ends;
  std::string error;
};

// Opens the line. Waits (for a connection to be made, for a caller to connect to a
// listening port) end early when `wake_fd` becomes readable. Descriptors opened here are
// close-on-exec and blocking; sockets have TCP_NODELAY.
OpenedLine OpenLine(const LineSetting& setting, int wake_fd);

// The parts for the socket backends (line_sockets.cpp).
OpenedLine ConnectTcp(const std::string& host, std::uint16_t port, int wake_fd);
OpenedLine ConnectUnix(const std::string& path);
OpenedLine AcceptOne(const std::string& host, std::uint16_t port, int wake_fd);

// The error result, "KOVI_LINE: <what>: <strerror(error)>".
OpenedLine LineFailure(std::string what, int error);

}  // namespace platform
