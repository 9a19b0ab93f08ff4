// The real program started for a remote caller on a BBS made on disk, for tests that
// end sessions from outside: the caller's end of each kind of line (a socket pair on
// standard input and output or on an inherited descriptor, or a loopback TCP connection
// the door makes), a sysop at the console socket, and the door's exit timed to the
// millisecond. Header only.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "tests/harness/bbs_on_disk.h"
#include "tests/harness/file_text.h"

namespace kovi::testing {

using RealClock = std::chrono::steady_clock;

// How long the harness waits for the door to do something: only a hang runs into it, on
// a loaded machine of two cores as well.
constexpr std::chrono::seconds kRealDoorPatience{60};

// A single-node BBS whose caller is remote, at 38400 bps with ANSI.
class RealDoorBbs {
 public:
  explicit RealDoorBbs(const std::string& prefix = "norvel-real-") : root_(FreshPath(prefix)) {
    namespace f = exit_info;
    Set(exit_info, f::UserLanguage, 1);
    Set(exit_info, f::BaudRate, 38400);
    Set(exit_info, f::UserName, "Line Caller");
    Set(exit_info, f::UserAttributes, 0x08);
    exit_info[f::UserFlags.offset] = 0x01;
    Set(exit_info, f::UserSecurity, 5);
    Set(exit_info, f::TimeLimit, 30);
    Set(exit_info, f::UserScreenLength, 24);
    Set(exit_info, f::StatusLinePage, 1);
  }
  ~RealDoorBbs() { std::filesystem::remove_all(root_); }
  RealDoorBbs(const RealDoorBbs&) = delete;
  RealDoorBbs& operator=(const RealDoorBbs&) = delete;

  void Install(const std::filesystem::path& door_binary) {
    WriteBbsOnDisk(root_, KOVI_SOURCE_DIR, door_binary, exit_info);
  }
  std::filesystem::path Root() const { return root_; }
  std::filesystem::path DoorDir() const { return root_ / "DOOR"; }
  std::filesystem::path ExitInfoPath() const { return root_ / "RA" / "EXITINFO.BBS"; }
  std::string ConsoleSocket() const { return root_.string() + ".sock"; }
  // What the door wrote on standard error.
  std::string Stderr() const { return FileText(root_ / "stderr.txt"); }
  std::string Log() const { return FileText(root_ / "RA" / "RA.LOG"); }

  ExitInfoImage exit_info{};

 private:
  std::filesystem::path root_;
};

// How the door reaches its caller: a socket on standard input and output, two pipes
// there (the caller writes one and reads the other), an inherited socket, a TCP or a
// Unix-domain connection the door makes, or a TCP connection the door waits for.
enum class LineForm { Stdio, InheritedFd, Tcp, StdioPipes, Unix, Listen };

inline const char* LineFormName(LineForm form) {
  switch (form) {
    case LineForm::Stdio: return "Stdio";
    case LineForm::InheritedFd: return "Fd";
    case LineForm::Tcp: return "Tcp";
    case LineForm::StdioPipes: return "StdioPipes";
    case LineForm::Unix: return "Unix";
    case LineForm::Listen: return "Listen";
  }
  return "";
}

// The door as a process, with the caller's end of its line.
class RealDoor {
 public:
  RealDoor() = default;
  ~RealDoor() {
    if (pid_ > 0) {  // a door that did not end is not left behind
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {caller_, caller_out_, server_, viewer_}) {
      if (fd >= 0) ::close(fd);
    }
  }
  RealDoor(const RealDoor&) = delete;
  RealDoor& operator=(const RealDoor&) = delete;

  // Starts the door of `bbs` on a line of `form`; with `console`, its local console is
  // served on the BBS's console socket, otherwise it has none.
  // A slow caller's line: the door's side of the connection holds little (the smallest
  // send buffer the kernel allows), and the caller reads `bytes` every `every_ms`.
  void SlowCaller(std::size_t bytes, int every_ms) {
    slow_read_ = bytes;
    slow_every_ = std::chrono::milliseconds(every_ms);
  }

  // The door's console socket at `path` instead of the BBS's own, with no viewer of the
  // harness attached to it (for doors that share a path).
  void ConsoleAt(std::string path) { console_path_ = std::move(path); }

  void Start(const RealDoorBbs& bbs, LineForm form, bool console) {
    ::signal(SIGPIPE, SIG_IGN);  // typing to a door that has gone is no reason to stop
    int give = -1;
    int give_out = -1;
    std::string line;
    if (form == LineForm::StdioPipes) {
      int to_door[2];
      int from_door[2];
      // Without both pipes there is no line to run the door on: the session's first
      // read or write fails and says so.
      if (::pipe2(to_door, O_CLOEXEC) != 0) to_door[0] = to_door[1] = -1;
      if (::pipe2(from_door, O_CLOEXEC) != 0) from_door[0] = from_door[1] = -1;
      give = to_door[0];
      caller_out_ = to_door[1];
      caller_ = from_door[0];
      give_out = from_door[1];
      line = "stdio";
    } else if (form == LineForm::Unix) {
      server_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_un addr = UnixAddress(bbs.Root().string() + ".line");
      ::bind(server_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
      ::listen(server_, 1);
      line = "unix:" + bbs.Root().string() + ".line";
    } else if (form == LineForm::Listen) {
      listen_port_ = FreePort();
      line = "listen:127.0.0.1:" + std::to_string(listen_port_);
    } else if (form == LineForm::Tcp) {
      server_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (slow_read_ > 0) {
        const int small = 1;  // taken over by the accepted connection
        ::setsockopt(server_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
      }
      ::bind(server_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      ::listen(server_, 1);
      socklen_t len = sizeof addr;
      ::getsockname(server_, reinterpret_cast<sockaddr*>(&addr), &len);
      line = "tcp:127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    } else {
      int pair[2];
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
      caller_ = pair[0];
      give = pair[1];
      if (slow_read_ > 0) {
        const int small = 1;  // the kernel makes it its minimum
        ::setsockopt(give, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        ::setsockopt(caller_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
      }
      line = form == LineForm::Stdio ? "stdio" : "fd:3";
    }
    const std::string console_path = console_path_.empty() ? bbs.ConsoleSocket() : console_path_;
    const std::string console_setting = console ? "socket:" + console_path : "none";
    const std::string door = (bbs.DoorDir() / "norvel").string();
    const std::string dir = (bbs.Root() / "RA").string();
    const std::string errors = (bbs.Root() / "stderr.txt").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      if (form == LineForm::StdioPipes) {
        ::dup2(give, 0);
        ::dup2(give_out, 1);
      } else if (form == LineForm::Stdio) {
        ::dup2(give, 0);
        ::dup2(give, 1);
      } else if (form == LineForm::InheritedFd) {
        ::dup2(give, 3);
      }
      const int error_file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(error_file >= 0 ? error_file : null, 2);
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::setenv("KOVI_LINE", line.c_str(), 1);
      ::setenv("KOVI_CONSOLE", console_setting.c_str(), 1);
      ::execl(door.c_str(), door.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (give >= 0) ::close(give);
    if (give_out >= 0) ::close(give_out);
    if (form == LineForm::Listen) caller_ = ConnectTcp(listen_port_);
    if (form == LineForm::Tcp || form == LineForm::Unix) {
      pollfd p{server_, POLLIN, 0};
      const int patience_ms = static_cast<int>(std::chrono::milliseconds(kRealDoorPatience).count());
      if (::poll(&p, 1, patience_ms) == 1) caller_ = ::accept4(server_, nullptr, nullptr, SOCK_CLOEXEC);
      ::close(server_);
      server_ = -1;
      if (form == LineForm::Unix) ::unlink((bbs.Root().string() + ".line").c_str());
    }
    if (console && console_path_.empty()) viewer_ = ConnectViewer(bbs.ConsoleSocket());
  }

  pid_t Pid() const { return pid_; }
  int CallerFd() const { return caller_; }
  const std::string& Got() const { return got_; }
  bool LineEnded() const { return line_ended_; }
  std::optional<RealClock::time_point> LineEndedAt() const { return line_ended_at_; }

  // Reads what has come on the line within `ms`; notes the moment the line ended.
  void Read(int ms) {
    DrainViewer();
    if (caller_ < 0 || line_ended_) return;
    if (slow_read_ > 0) {
      if (RealClock::now() < next_read_) return;
      next_read_ = RealClock::now() + slow_every_;
    }
    pollfd p{caller_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return;
    char buf[4096];
    const ssize_t n = ::read(caller_, buf, slow_read_ > 0 ? std::min(slow_read_, sizeof buf) : sizeof buf);
    if (n > 0) {
      got_.append(buf, static_cast<std::size_t>(n));
    } else {
      line_ended_ = true;
      line_ended_at_ = RealClock::now();
    }
  }
  // Reads until `text` has come (or the line ended); what follows it may still be on
  // its way.
  bool WaitFor(const std::string& text) {
    const auto give_up = RealClock::now() + kRealDoorPatience;
    while (got_.find(text) == std::string::npos && !line_ended_ && RealClock::now() < give_up) Read(100);
    return got_.find(text) != std::string::npos;
  }
  // Reads until the line has ended.
  bool WaitForLineEnd() {
    const auto give_up = RealClock::now() + kRealDoorPatience;
    while (!line_ended_ && caller_ >= 0 && RealClock::now() < give_up) Read(100);
    return line_ended_;
  }
  // Waits until `text` is among what the door has sent and the caller has not read yet,
  // looking without taking it.
  bool WaitForUnread(const std::string& text) const {
    for (const auto give_up = RealClock::now() + kRealDoorPatience; caller_ >= 0 && RealClock::now() < give_up;) {
      DrainViewer();
      std::string unread(1 << 16, '\0');
      const ssize_t n = ::recv(caller_, unread.data(), unread.size(), MSG_PEEK | MSG_DONTWAIT);
      if (n > 0 && unread.substr(0, static_cast<std::size_t>(n)).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The caller hangs up.
  void Drop() {
    StopReading();
    if (caller_out_ >= 0) ::close(caller_out_);
    caller_out_ = -1;
  }
  // The caller no longer takes what the door sends (on two pipes, the caller's typing
  // stays open).
  void StopReading() {
    if (caller_ >= 0) ::close(caller_);
    caller_ = -1;
  }
  // The sysop presses a key at the console: `pc_key` in PC form (0 and a scan code for
  // an extended key).
  bool SysopKey(const std::string& pc_key) const {
    return viewer_ >= 0 && ::send(viewer_, pc_key.data(), pc_key.size(), MSG_NOSIGNAL) ==
                               static_cast<ssize_t>(pc_key.size());
  }

  // Sends keys as the caller, at once.
  void Send(const std::string& keys) {
    if (caller_ < 0 || line_ended_) return;
    if (caller_out_ >= 0) {
      if (::write(caller_out_, keys.data(), keys.size()) < 0) return;  // the door is gone
    } else {
      ::send(caller_, keys.data(), keys.size(), MSG_NOSIGNAL);
    }
  }

  // True once the door has ended (its code and the moment are kept), without waiting.
  bool Reap() {
    if (pid_ < 0) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    exited_at_ = RealClock::now();
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    return true;
  }
  std::optional<int> ExitCode() const { return exit_code_; }

  // The exit code once the door has ended (and when), nothing when it did not end within
  // `limit`. The caller's side is read meanwhile, so that the door never waits on it.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit) {
    const auto give_up = RealClock::now() + limit;
    while (!Reap() && RealClock::now() < give_up) {
      if (caller_ >= 0 && !line_ended_) {
        Read(2);
      } else {
        DrainViewer();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    return exit_code_;
  }
  RealClock::time_point ExitedAt() const { return exited_at_; }

 private:
  static sockaddr_un UnixAddress(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), std::min(path.size(), sizeof addr.sun_path - 1));
    return addr;
  }
  // A loopback port nobody listens on just now.
  static std::uint16_t FreePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(probe);
    return ntohs(addr.sin_port);
  }
  // Connects to `addr`, trying again every 25 ms while nobody listens there yet; the
  // descriptor, or -1 when nobody did within kRealDoorPatience.
  static int ConnectRetrying(int family, int type, const sockaddr* addr, socklen_t size) {
    for (const auto give_up = RealClock::now() + kRealDoorPatience; RealClock::now() < give_up;) {
      const int fd = ::socket(family, type | SOCK_CLOEXEC, 0);
      if (::connect(fd, addr, size) == 0) return fd;
      ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return -1;
  }
  // The caller connecting to a door that waits for it (and may not listen yet).
  static int ConnectTcp(std::uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    return ConnectRetrying(AF_INET, SOCK_STREAM, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  }
  static int ConnectViewer(const std::string& path) {
    const sockaddr_un addr = UnixAddress(path);
    return ConnectRetrying(AF_UNIX, SOCK_SEQPACKET, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  }

  // Frames the door sends the viewer are taken and dropped, so that none waits.
  void DrainViewer() const {
    char frame[8192];
    while (viewer_ >= 0 && ::recv(viewer_, frame, sizeof frame, MSG_DONTWAIT) > 0) {
    }
  }

  pid_t pid_ = -1;
  int caller_ = -1;      // the caller reads the door here (and types, but on two pipes)
  int caller_out_ = -1;  // where the caller types on two pipes
  int server_ = -1;
  std::uint16_t listen_port_ = 0;
  int viewer_ = -1;
  std::string console_path_;  // when not the BBS's own
  std::size_t slow_read_ = 0;
  std::chrono::milliseconds slow_every_{0};
  RealClock::time_point next_read_{};
  std::string got_;
  bool line_ended_ = false;
  std::optional<RealClock::time_point> line_ended_at_;
  RealClock::time_point exited_at_{};
  std::optional<int> exit_code_;
};

inline double SecondsBetween(RealClock::time_point from, RealClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The exit code of the child `pid` once it has ended (128 plus the signal for a death by
// signal), looked for every 5 ms; none when it has not ended within the patience. `pid`
// becomes -1 once the child is reaped.
inline std::optional<int> WaitForChildExit(pid_t& pid) {
  const auto give_up = RealClock::now() + kRealDoorPatience;
  while (RealClock::now() < give_up) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

}  // namespace kovi::testing
