// A pseudo-terminal for a program the door runs while its console is served on a socket:
// the program has the terminal side as its controlling terminal and standard streams,
// and the door passes what it writes to the viewer and what the viewer types to it.
#pragma once

#include <memory>
#include <string>

#include "platform/real/console_server.h"

namespace platform {

class ProgramTerminal {
  struct Key {
    explicit Key() = default;
  };

 public:
  // An 80 x 25 terminal; nothing when no pseudo-terminal can be had.
  static std::unique_ptr<ProgramTerminal> Open();
  ProgramTerminal(Key, int master, int held_side, std::string path);
  ~ProgramTerminal();
  ProgramTerminal(const ProgramTerminal&) = delete;
  ProgramTerminal& operator=(const ProgramTerminal&) = delete;

  // The device the program opens as its terminal.
  const std::string& Path() const { return path_; }

  // Readable when the program wrote something.
  int Fd() const { return master_; }
  // While the program runs: what it wrote so far to the viewer, what the viewer typed
  // (or a viewer attaching) to it; with `pass_keys` false what the viewer typed is
  // dropped (the program has no input from the terminal).
  void Pump(ConsoleServer& server, bool pass_keys);
  // Once the program has ended: what it left in the terminal goes out too.
  void Finish(ConsoleServer& server);

 private:
  // Moves what the program wrote so far to the server; false when nothing more can come.
  bool PassOutput(ConsoleServer& server);
  void PassKeys(ConsoleServer& server, bool pass_keys);

  int master_;
  int held_side_;  // kept open so that the terminal stays up until the program opened it
  std::string path_;
};

}  // namespace platform
