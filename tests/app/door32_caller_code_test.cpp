// The real door started from a DOOR32.SYS with KOVI_LINE unset, as ENiGMA½ and Magicka
// start it: handle -1 (no socket) with the door on a pseudo-terminal, which is then the
// caller's line, or a socket handle; and the caller's character set said by
// KOVI_LINE_CODE for whichever of them the file chose. The caller's screen carries the
// double lines of the sample screens as CP437 bytes, or as UTF-8 for a UTF-8 terminal.
// Handle -1 with no terminal to take stops the door with one line naming the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/harness/child_signal.h"
#include "tests/harness/real_door.h"

namespace {

namespace fs = std::filesystem;
using kovi::testing::RealClock;
using kovi::testing::RealDoorBbs;

constexpr std::string_view kCp437DoubleLine = "\xCD\xCD";       // two of U+2550 as CP437
constexpr std::string_view kUtf8DoubleLine = "\xE2\x95\x90";    // U+2550 as UTF-8

enum class HandOver { Terminal, Socket, NoTerminal };

struct CodeCase {
  const char* name;
  HandOver hand_over;
  const char* line_code;  // KOVI_LINE_CODE, unset when empty
  bool utf8;              // what the caller must receive
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

// The door on the BBS's start directory with DOOR32.SYS naming handle -1 (on a
// pseudo-terminal, or on /dev/null for NoTerminal) or 3 (a socket pair's end); `caller`
// is the caller's end. Standard error goes to the BBS's stderr.txt.
class Door32Caller {
 public:
  explicit Door32Caller(const CodeCase& c) {
    bbs_.Install(fs::path(KOVI_BINARY_DIR) / "norvel");
    const char* handle = c.hand_over == HandOver::Socket ? "3" : "-1";
    std::ofstream(bbs_.Root() / "RA" / "DOOR32.SYS", std::ios::binary)
        << "2\r\n" << handle << "\r\n38400\r\nSample BBS 1.0\r\n1\r\nLine Caller\r\nLine\r\n5\r\n30\r\n1\r\n1\r\n";
    const std::string door = (bbs_.DoorDir() / "norvel").string();
    const std::string dir = (bbs_.Root() / "RA").string();
    const std::string errors = (bbs_.Root() / "stderr.txt").string();
    int pair[2] = {-1, -1};
    if (c.hand_over == HandOver::Terminal) {
      winsize size{};
      size.ws_row = 25;
      size.ws_col = 80;
      pid_ = ::forkpty(&caller_, nullptr, nullptr, &size);
    } else {
      if (c.hand_over == HandOver::Socket) ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
      pid_ = ::fork();
    }
    if (pid_ == 0) {
      const int error_file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      ::dup2(error_file, 2);
      if (c.hand_over != HandOver::Terminal) {
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ::dup2(null, 0);
        ::dup2(null, 1);
        if (pair[1] >= 0) ::dup2(pair[1], 3);
      }
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::unsetenv("KOVI_LINE");
      ::unsetenv("KOVI_TELNET");
      if (*c.line_code != '\0') ::setenv("KOVI_LINE_CODE", c.line_code, 1);
      else ::unsetenv("KOVI_LINE_CODE");
      ::setenv("KOVI_CONSOLE", "none", 1);
      ::execl(door.c_str(), door.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pair[1] >= 0) {
      ::close(pair[1]);
      caller_ = pair[0];
    }
  }
  ~Door32Caller() {
    if (caller_ >= 0) ::close(caller_);
    if (pid_ > 0) {
      kovi::testing::SignalChild(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Door32Caller(const Door32Caller&) = delete;
  Door32Caller& operator=(const Door32Caller&) = delete;

  // What the caller received until `text` came (or the line ended, or the patience ran out).
  std::string ReadUntil(std::string_view text) {
    for (const auto give_up = RealClock::now() + kovi::testing::kRealDoorPatience;
         got_.find(text) == std::string::npos && RealClock::now() < give_up;) {
      pollfd p{caller_, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      char buf[4096];
      const ssize_t n = ::read(caller_, buf, sizeof buf);
      if (n <= 0) break;
      got_.append(buf, static_cast<std::size_t>(n));
    }
    return got_;
  }
  // The caller hangs up: the terminal's or the socket's other end is closed.
  void HangUp() {
    ::close(caller_);
    caller_ = -1;
  }
  std::optional<int> WaitForExit() {
    return kovi::testing::WaitForChildExit(pid_);
  }
  RealDoorBbs& Bbs() { return bbs_; }
  std::string Door32Path() const { return (bbs_.Root() / "RA" / "DOOR32.SYS").string(); }

 private:
  RealDoorBbs bbs_{"norvel-door32-code-"};
  pid_t pid_ = -1;
  int caller_ = -1;
  std::string got_;
};

class Door32CallerCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(Door32CallerCode, TheCallerGetsTheScreensInItsCharacterSet) {
  const CodeCase& c = GetParam();
  Door32Caller door(c);
  const std::string got = door.ReadUntil("Back a page");
  ASSERT_NE(got.find("Back a page"), std::string::npos) << door.Bbs().Stderr();
  if (c.utf8) {
    EXPECT_NE(got.find(kUtf8DoubleLine), std::string::npos);
    EXPECT_EQ(got.find(kCp437DoubleLine), std::string::npos);
  } else {
    EXPECT_NE(got.find(kCp437DoubleLine), std::string::npos);
    EXPECT_EQ(got.find(kUtf8DoubleLine), std::string::npos);
  }
  door.HangUp();
  EXPECT_EQ(door.WaitForExit(), 0) << door.Bbs().Stderr();
  EXPECT_NE(door.Bbs().Log().find("Carrier lost."), std::string::npos) << door.Bbs().Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    Door32, Door32CallerCode,
    ::testing::Values(CodeCase{"PseudoTerminal", HandOver::Terminal, "", false},
                      CodeCase{"PseudoTerminalUtf8", HandOver::Terminal, "utf8", true},
                      CodeCase{"Socket", HandOver::Socket, "", false},
                      CodeCase{"SocketUtf8", HandOver::Socket, "utf8", true},
                      CodeCase{"SocketCp437Said", HandOver::Socket, "cp437", false}),
    [](const auto& p) { return std::string(p.param.name); });

// Handle -1 and standard input and output that are no terminal: no line can be guessed,
// and the door stops before the session with one line naming the file and the handle.
TEST(Door32CallerCode, HandleMinusOneWithoutATerminalStopsTheDoor) {
  Door32Caller door(CodeCase{"NoTerminal", HandOver::NoTerminal, "", false});
  EXPECT_EQ(door.WaitForExit(), 5);
  EXPECT_EQ(door.Bbs().Stderr(), "norvel: " + door.Door32Path() +
                                     " line 2: handle -1 names no socket and standard input and output "
                                     "are not a terminal; set KOVI_LINE (stdio, tcp:HOST:PORT...)\n");
  EXPECT_FALSE(fs::exists(door.Bbs().Root() / "RA" / "RA.LOG")) << door.Bbs().Log();
}

}  // namespace
