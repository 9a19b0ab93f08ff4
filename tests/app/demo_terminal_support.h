// A real (pseudo-)terminal for the demo tests: a child started on it as its controlling
// terminal and standard streams, keys typed, the output read as it comes, the terminal's
// settings compared with what they were.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>

#include "tests/harness/child_signal.h"

namespace demo_terminal {

using namespace std::chrono_literals;

// How long a demo test waits for the door at most: only a hang runs into it.
constexpr std::chrono::milliseconds kPatience = 60s;

// Texts that show each screen of the sample has come, in the order Enter takes the
// caller through them: the rules window with its first page (the banner is drawn after
// the introduction), the rules' second and third pages, and the two questions.
inline constexpr const char* kSampleScreens[] = {"NORVEL v1.0", "4. No illegal material", "9. The sysop may read",
                                                 "Do you accept the rules", "hidden from the user lists"};

inline bool SameTerminal(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class Terminal {
 public:
  explicit Terminal(unsigned short rows = 25, unsigned short cols = 80) {
    winsize size{rows, cols, 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "no pty";
  }
  // As a terminal window resized by its user: the program gets SIGWINCH.
  void Resize(unsigned short rows, unsigned short cols) {
    winsize size{rows, cols, 0, 0};
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  }
  ~Terminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }
  termios Settings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  void Start(const std::string& script, const std::string& build, const std::string& sample) {
    StartOnTerminal([&] {
      unsetenv("KOVI_CONSOLE");
      unsetenv("KOVI_LINE");
      execl("/bin/bash", "bash", script.c_str(), build.c_str(), sample.c_str(), static_cast<char*>(nullptr));
    });
  }
  // The door itself, run by hand in `dir` with nothing of a BBS set up around it.
  void StartDoor(const std::string& door, const std::string& dir) {
    StartOnTerminal([&] {
      if (chdir(dir.c_str()) != 0) _exit(126);
      for (const char* name : {"KOVI_CONSOLE", "KOVI_LINE", "RA", "KOVI_DRIVE_C"}) unsetenv(name);
      execl(door.c_str(), door.c_str(), static_cast<char*>(nullptr));
    });
  }
  // Enter on every page of the rules and on both questions, each once its screen is
  // there (the console is drawn while the door waits for a key, so a screen shown is one
  // that takes its key), then the door's end; its exit code, or -1 when a screen did not
  // come or the door did not end.
  int EnterUntilExit() {
    for (const char* screen : kSampleScreens) {
      if (!ReadUntil(screen)) {
        ADD_FAILURE() << "\"" << screen << "\" did not come";
        return -1;
      }
      Type("\r");
    }
    return WaitForExit();
  }
  // Reads what the terminal shows until `text` has appeared or the time is up.
  bool ReadUntil(const std::string& text, std::chrono::milliseconds limit = kPatience) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (output_.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left <= 0ms) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      output_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }
  void Type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  // The exit status once the program has ended, -1 when it did not end in time.
  int WaitForExit(std::chrono::milliseconds limit = kPatience) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        ReadWaiting();  // the last frame: written before the program ended
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      ReadUntil("\x01never", 50ms);  // reading meanwhile, so that the program never waits on it
    }
    return -1;
  }
  const std::string& Output() const { return output_; }
  void Signal(int sig) { kovi::testing::SignalChild(pid_, sig); }

 private:
  // Reads what the terminal holds now.
  void ReadWaiting() {
    for (pollfd p{master_, POLLIN, 0}; poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;) {
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return;
      output_.append(buf, static_cast<std::size_t>(n));
    }
  }

  // A child whose controlling terminal is this one, with it as its standard streams;
  // `exec` replaces the child.
  template <typename Exec>
  void StartOnTerminal(Exec exec) {
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      setenv("TERM", "xterm", 1);
      exec();
      _exit(127);
    }
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

}  // namespace demo_terminal
