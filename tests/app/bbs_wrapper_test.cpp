// The sample wrappers of sample/wrappers, run as a Linux BBS runs a door: the wrapper
// started on a pseudo-terminal of its own (the caller's line, or for ENiGMA½'s
// connect-back mode a loopback port the door connects to), the door under it. A BBS
// such as ENiGMA½ sends SIGHUP to the process it started and nothing else, and keeps the
// pseudo-terminal open: each sample wrapper execs the door, which therefore gets the
// signal and ends as on carrier loss, its exit code reaching the BBS; the one that runs
// the door in the background passes the signal on and returns the door's code. A wrapper that
// catches SIGHUP and does not pass it on holds the door: after the signal it still
// answers the caller's keys, and only the caller's hang-up ends it. The time from the
// signal to the door's end is printed, not asserted.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/child_signal.h"
#include "tests/harness/real_door.h"

namespace {

namespace fs = std::filesystem;
using kovi::testing::RealClock;
using kovi::testing::RealDoorBbs;

struct WrapperCase {
  const char* name;
  const char* script;  // from the source tree
  std::vector<std::string> args;
  const char* environment;  // NAME=VALUE set for this BBS, or empty
  bool holds;               // the counter-example: SIGHUP does not reach the door
  bool connect_back = false;  // the door connects to a port given as the last argument
};

void PrintTo(const WrapperCase& c, std::ostream* os) { *os << c.name; }

// The BBS tree the wrappers expect (NORVEL_RA with NODE1, the door in DOOR/, a log
// folder), and the wrapper started on a pseudo-terminal as the leader of its session.
class WrappedDoor {
 public:
  explicit WrappedDoor(const WrapperCase& c) {
    bbs_.Install(fs::path(KOVI_BINARY_DIR) / "norvel");
    fs::create_directories(bbs_.Root() / "NODE1");
    fs::create_directories(bbs_.Root() / "logs");
    const std::string script = (fs::path(KOVI_SOURCE_DIR) / c.script).string();
    std::vector<std::string> argv = {script};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const std::string root = bbs_.Root().string();
    const std::string door = (bbs_.DoorDir() / "norvel").string();
    const std::string logs = (bbs_.Root() / "logs").string();
    const int listener = c.connect_back ? Listen(argv) : -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
    if (pid_ != 0) {
      caller_ = listener >= 0 ? Accept(listener) : terminal_;
      return;
    }
    for (const char* name : {"KOVI_LINE", "KOVI_CONSOLE", "KOVI_LINE_CODE", "KOVI_TELNET", "KOVI_DROP_FILE", "RA"}) {
      ::unsetenv(name);
    }
    ::setenv("NORVEL_RA", root.c_str(), 1);
    ::setenv("NORVEL_DOOR", door.c_str(), 1);
    ::setenv("NORVEL_LOG", logs.c_str(), 1);
    if (*c.environment != '\0') ::putenv(const_cast<char*>(c.environment));
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  ~WrappedDoor() {
    if (caller_ >= 0 && caller_ != terminal_) ::close(caller_);
    if (terminal_ >= 0) ::close(terminal_);
    if (pid_ > 0) {
      kovi::testing::SignalChild(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  WrappedDoor(const WrappedDoor&) = delete;
  WrappedDoor& operator=(const WrappedDoor&) = delete;

  // What the caller received until `text` came (or the line ended, or patience ran out).
  bool ReadUntil(std::string_view text) {
    for (const auto give_up = RealClock::now() + kovi::testing::kRealDoorPatience;
         got_.find(text) == std::string::npos && RealClock::now() < give_up;) {
      pollfd p{caller_, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      char buf[4096];
      const ssize_t n = ::read(caller_, buf, sizeof buf);
      if (n <= 0) break;
      got_.append(buf, static_cast<std::size_t>(n));
    }
    return got_.find(text) != std::string::npos;
  }
  // The caller presses a key and the door draws something in answer.
  bool Answers(std::string_view key) {
    got_.clear();
    if (::write(caller_, key.data(), key.size()) != static_cast<ssize_t>(key.size())) return false;
    for (const auto give_up = RealClock::now() + kovi::testing::kRealDoorPatience;
         got_.empty() && RealClock::now() < give_up;) {
      pollfd p{caller_, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      char buf[4096];
      const ssize_t n = ::read(caller_, buf, sizeof buf);
      if (n <= 0) return false;
      got_.append(buf, static_cast<std::size_t>(n));
    }
    return !got_.empty();
  }
  void SignalWrapper(int signal) { kovi::testing::SignalChild(pid_, signal); }
  bool Running() {
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
  }
  // The caller hangs up: the terminal's other end is closed, or the connection.
  void HangUp() {
    ::close(caller_);
    if (caller_ == terminal_) terminal_ = -1;
    caller_ = -1;
  }
  std::optional<int> WaitForExit() {
    return kovi::testing::WaitForChildExit(pid_);
  }
  RealDoorBbs& Bbs() { return bbs_; }
  std::string WrapperLog() const { return kovi::testing::FileText(bbs_.Root() / "logs" / "node1.log"); }

 private:
  // A loopback port for the door to connect back to, added to the arguments.
  static int Listen(std::vector<std::string>& argv) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (::bind(server, reinterpret_cast<sockaddr*>(&addr), size) != 0 || ::listen(server, 1) != 0) return -1;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &size);
    argv.push_back(std::to_string(ntohs(addr.sin_port)));
    return server;
  }
  // The door's connection, waited for within the patience; the port is then closed.
  static int Accept(int server) {
    pollfd p{server, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(kovi::testing::kRealDoorPatience.count() * 1000));
    const int accepted = ready == 1 ? ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    ::close(server);
    return accepted;
  }

  RealDoorBbs bbs_{"norvel-wrapper-"};
  pid_t pid_ = -1;
  int terminal_ = -1;  // the pseudo-terminal the wrapper runs on
  int caller_ = -1;    // the caller's end of the line: the terminal or the connection
  std::string got_;
};

class BbsWrapper : public ::testing::TestWithParam<WrapperCase> {};

TEST_P(BbsWrapper, SighupToTheWrapperAloneEndsTheDoorUnlessTheWrapperHoldsIt) {
  const WrapperCase& c = GetParam();
  WrappedDoor door(c);
  ASSERT_TRUE(door.ReadUntil("Back a page")) << door.WrapperLog();
  const auto signalled = RealClock::now();
  door.SignalWrapper(SIGHUP);
  if (c.holds) {
    // The door never got the signal: it still moves the lightbar for the caller, and it
    // has logged no carrier loss. The caller's hang-up is what ends it.
    EXPECT_TRUE(door.Answers("2")) << "the door no longer answers the caller";
    EXPECT_TRUE(door.Running());
    EXPECT_EQ(door.Bbs().Log().find("Carrier lost."), std::string::npos) << door.Bbs().Log();
    door.HangUp();
  }
  const std::optional<int> code = door.WaitForExit();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(RealClock::now() - signalled);
  ASSERT_TRUE(code.has_value()) << "the door did not end";
  std::cout << c.name << ": the door ended " << took.count() << " ms after SIGHUP to the wrapper"
            << (c.holds ? " (held until the caller hung up)" : "") << "\n";
  EXPECT_EQ(*code, 0) << door.WrapperLog();
  EXPECT_NE(door.Bbs().Log().find("Carrier lost."), std::string::npos) << door.WrapperLog();
}

INSTANTIATE_TEST_SUITE_P(
    Wrappers, BbsWrapper,
    ::testing::Values(WrapperCase{"EnigmaPseudoTerminal", "sample/wrappers/enigma-norvel", {"1"}, "", false},
                      WrapperCase{"EnigmaConnectBack", "sample/wrappers/enigma-norvel", {"1"}, "", false, true},
                      WrapperCase{"MagickaStdio", "sample/wrappers/magicka-norvel", {"1", "5"}, "", false},
                      WrapperCase{"Synchronet", "sample/wrappers/synchronet-norvel", {"1"}, "", false},
                      WrapperCase{"Mystic", "sample/wrappers/mystic-norvel", {"1"}, "", false},
                      WrapperCase{"BackgroundPassesSignalsOn", "sample/wrappers/background-norvel", {"1"}, "", false},
                      WrapperCase{"TrapsHangup", "tests/app/wrappers/traps-hangup", {"1"}, "", true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
