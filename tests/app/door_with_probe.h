// A BBS on disk whose sysop's commands run the probe program, with the real door started on
// it: the caller at the other end of a socket or pipes, the console on a socket, in a
// terminal or absent. Shared by the tests of programs the door runs; the bodies are in
// door_with_probe.cpp, compiled once for all of them.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/bbs_on_disk.h"
#include "tests/harness/file_text.h"

namespace kovi::testing::probe_door {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using kovi::testing::FileText;

// Whether `done` comes true within `limit`, looking every 20 ms. The limit only guards
// against a hang: it is long enough for a loaded machine of two cores.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s);

// Whatever arrives on a descriptor, read as it comes.
class Reader {
 public:
  explicit Reader(int fd) : fd_(fd) {}
  ~Reader();
  void Drain(int wait_ms = 0);
  bool WaitFor(const std::string& text);
  void Send(const std::string& bytes);
  int fd() const { return fd_; }
  const std::string& Got() const { return got_; }

 private:
  int fd_;
  std::string got_;
};

// The sysop's side of a console socket, speaking the messages directly: a tag byte, then
// a screen ('F'), program output ('P'), the start of a program ('S') or a refusal ('B').
class Viewer {
 public:
  explicit Viewer(const std::string& path);
  ~Viewer();
  bool connected() const { return connected_; }
  void Receive(int wait_ms);
  // Waits until a message with `tag` has come after the first `after` messages.
  bool WaitForTag(char tag, std::size_t after = 0);
  // Waits until a screen showing `text` has come after the first `after` messages, doing
  // `meanwhile` all the while.
  bool WaitForScreen(const std::string& text, std::size_t after, const std::function<void()>& meanwhile);
  void Send(const std::string& bytes);
  const std::string& Tags() const { return tags_; }
  const std::string& ProgramOutput() const { return program_output_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string tags_;
  std::string program_output_;
  std::string screen_;  // the characters of the last screen
};

enum class Console { Socket, None };

// A BBS on disk whose sysop's commands run the probe.
class DoorWithProbe : public ::testing::Test {
 protected:
  DoorWithProbe();
  ~DoorWithProbe() override;

  fs::path Report() const { return root_.string() + ".report"; }

  // The introduction screen starts with a command for the door to run.
  void PutCommandInTheIntroduction();

  // Starts the door with the caller at the other end of `door_end`.
  pid_t Start(int door_end, const std::string& line, Console console, bool errors_on_line = false) {
    return Start(door_end, door_end, line, console, errors_on_line);
  }
  // The same with the caller's input and output on different descriptors (stdio only).
  pid_t Start(int door_in, int door_out, const std::string& line, Console console, bool errors_on_line = false);

  // In the child: the probe's settings, then the door in place of the child.
  [[noreturn]] void ExecDoorWithProbe() const;

  // Starts the door in a terminal of its own (its console) with the caller on descriptor
  // 3; the sysop's side of the terminal in `terminal`.
  pid_t StartInTerminal(int door_end, int& terminal);

  // The door in a terminal of its own, its first screen shown to the caller and on the
  // console, and Alt-J typed there: the sysop's shell is on its way. `ready` is false
  // (with the failure recorded) when the door did not get that far.
  struct ShellInTerminal {
    pid_t door = -1;
    std::unique_ptr<Reader> caller;
    std::unique_ptr<Reader> sysop;
    bool ready = false;
  };
  ShellInTerminal StartShellInTerminal();

  // Waits for the probe run `name` to start, lets the caller type, then `sysop_types`
  // (which types the line that ends what the probe reads, when the program has the
  // sysop's keyboard), lets the probe read, and returns its part of the report.
  // The caller types on `keys` when that is another descriptor.
  std::string RunWhileTheCallerTypes(Reader& caller, const std::string& name,
                                     const std::function<void()>& sysop_types = {}, Reader* keys = nullptr);

  // The caller reads meanwhile, so that the door's last output can drain.
  int WaitForExit(pid_t pid, Reader& caller);

  std::string Errors() const { return FileText(root_ / "stderr"); }

  fs::path root_;
  std::string socket_;
  std::string probe_on_signal_;  // PROBE_ON_SIGNAL for the probe, when not empty
  std::string probe_stop_;       // PROBE_STOP for the probe, when not empty
  std::string comspec_;          // COMSPEC, when not the probe by a short name
};

}  // namespace kovi::testing::probe_door
