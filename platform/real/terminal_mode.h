// The local terminal in raw mode on the alternate screen, for as long as the console is
// shown there. The terminal's settings, the main screen and a visible cursor come back
// exactly as they were at every end: destruction, and a crash (a fatal signal), where a
// handler restores them before the signal takes its course.
#pragma once

#include <termios.h>

#include <memory>

namespace platform {

class TerminalMode {
  struct Key {
    explicit Key() = default;
  };

 public:
  // Raw mode and the alternate screen on the terminal `fd`; nothing when `fd` is not a
  // terminal or another TerminalMode is active.
  static std::unique_ptr<TerminalMode> Enter(int fd);
  TerminalMode(Key, int fd, const termios& saved);
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // The terminal as it was, for another program to use; Resume takes it back.
  void Suspend();
  void Resume();
  bool Suspended() const { return suspended_; }

  // The raw form of a terminal's settings: no echo, no line editing, no signal keys (so
  // Ctrl-C is the key 3), no XON/XOFF, no CR/NL translation on input or output, 8 bits,
  // reads return as soon as one byte is there.
  static termios RawFrom(const termios& saved);

 private:
  void Apply();

  int fd_;
  termios saved_;
  bool suspended_ = false;
};

}  // namespace platform
