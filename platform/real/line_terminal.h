// A terminal as the caller's line: a pseudo-terminal the BBS hands over on standard
// input and output, or a serial device with a modem. Raw mode while the driver uses it,
// the modem lines (DCD in, DTR out), break and the output queue.
#pragma once

#include <termios.h>

#include <optional>

namespace platform {

// Raw mode on a terminal line for as long as the driver uses it: no echo, no line
// editing, no CR/LF or NUL translation, no signal keys, 8 bits; the speed is left as it
// is. A serial device also ignores its modem lines for reading (CLOCAL, the driver reads
// DCD itself) and does not drop DTR when closed (HUPCL off, also in the settings it gets
// back), since leaving the driver must not hang up on the caller.
class RawLine {
 public:
  RawLine() = default;
  RawLine(const RawLine&) = delete;
  RawLine& operator=(const RawLine&) = delete;
  ~RawLine() { Restore(); }

  // False when `fd` is not a terminal (nothing is changed then).
  bool Enter(int fd, bool serial);
  void Restore();
  bool Active() const { return saved_.has_value(); }

  // The raw settings for a line, from the settings it had.
  static termios RawFrom(const termios& saved, bool serial);

 private:
  int fd_ = -1;
  std::optional<termios> saved_;
};

// The DCD line; nothing when the terminal has no modem lines (a pseudo-terminal).
std::optional<bool> CarrierDetect(int fd);

// Raises or lowers DTR; false when the terminal has no modem lines.
bool SetDtrLine(int fd, bool raised);

// Starts or stops sending a break.
void SetBreakLine(int fd, bool on);

// Discards what the terminal holds for sending.
void PurgeLineOutput(int fd);

}  // namespace platform
