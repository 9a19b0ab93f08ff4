// The real door started by a BBS whose DOOR32.SYS (comm type 2) chooses the caller's line
// by its socket handle, with KOVI_LINE unset. Only a connected stream socket is a caller:
// a handle naming anything else stops the door with one line on standard error and exit
// code 5 before a byte is read from it or written to it, and the BBS's files are left as
// they were. A real socket still carries a session, on descriptor 0 too; with KOVI_LINE
// set the handle is not looked at.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/child_signal.h"
#include "tests/harness/file_text.h"
#include "tests/harness/real_door.h"

namespace {

namespace fs = std::filesystem;
using kovi::testing::RealClock;
using kovi::testing::RealDoorBbs;

// The door started in the BBS's start directory with DOOR32.SYS naming `handle`: `give`
// becomes that descriptor (standard output for handle 1, both 0 and 1 for handle 0),
// the rest of 0 to 2 are /dev/null but standard error, which is kept in a file.
class Door32Door {
 public:
  explicit Door32Door(int handle) : handle_(handle) {
    bbs_.Install(fs::path(KOVI_BINARY_DIR) / "norvel");
    std::ofstream(bbs_.Root() / "RA" / "DOOR32.SYS", std::ios::binary)
        << "2\r\n" << handle << "\r\n38400\r\nSample BBS 1.0\r\n1\r\nLine Caller\r\nLine\r\n5\r\n30\r\n1\r\n1\r\n";
    exit_info_before_ = kovi::testing::FileText(bbs_.ExitInfoPath());
  }
  ~Door32Door() {
    if (pid_ > 0) {
      kovi::testing::SignalChild(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // `line` is KOVI_LINE (unset when empty); with "stdio", `give` is the caller on 0 and 1
  // and `at_handle` what the handle names.
  void Start(int give, const std::string& line = "", int at_handle = -1) {
    const std::string door = (bbs_.DoorDir() / "norvel").string();
    const std::string dir = (bbs_.Root() / "RA").string();
    const std::string errors = (bbs_.Root() / "stderr.txt").string();
    const bool on_stdio = handle_ == 0 || line == "stdio";
    pid_ = ::fork();
    if (pid_ != 0) return;
    // Close-on-exec, so that neither is left on the handle's number.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const int error_file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(error_file, 2);
    ::dup2(null, 0);
    ::dup2(null, 1);
    if (give >= 0) {
      HandOver(give, on_stdio ? 0 : handle_);
      if (on_stdio) ::dup2(give, 1);
    }
    if (at_handle >= 0) HandOver(at_handle, handle_);
    if (give < 0 && at_handle < 0) ::close(handle_);  // whatever the test runner left there
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    if (line.empty()) ::unsetenv("KOVI_LINE");
    else ::setenv("KOVI_LINE", line.c_str(), 1);
    ::setenv("KOVI_CONSOLE", "none", 1);
    ::execl(door.c_str(), door.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }

  // The exit code (128 plus the signal for a death by signal), or none within the limit.
  std::optional<int> WaitForExit() {
    return kovi::testing::WaitForChildExit(pid_);
  }

  RealDoorBbs& Bbs() { return bbs_; }

  // `fd` as descriptor `as` across exec (already there, it only loses close-on-exec).
  static void HandOver(int fd, int as) {
    if (fd == as) ::fcntl(fd, F_SETFD, 0);
    else ::dup2(fd, as);
  }
  std::string Door32Path() const { return (bbs_.Root() / "RA" / "DOOR32.SYS").string(); }
  void WriteDoor32(std::string_view contents) { std::ofstream(Door32Path(), std::ios::binary) << contents; }
  bool ExitInfoUnchanged() const { return kovi::testing::FileText(bbs_.ExitInfoPath()) == exit_info_before_; }

 private:
  int handle_;
  RealDoorBbs bbs_{"norvel-door32-"};
  std::string exit_info_before_;
  pid_t pid_ = -1;
};

// What a handle names, made for one case: the descriptor to hand over, and a look
// afterwards at whether anything was read from it or written to it (a message when so).
struct Handed {
  int fd = -1;
  std::function<std::string()> untouched;
  std::vector<int> close_after;
};

struct HandleCase {
  const char* name;
  int handle;
  std::function<Handed(const fs::path& dir)> make;
  const char* words;
};

void PrintTo(const HandleCase& c, std::ostream* os) { *os << c.name; }

// What waits to be read on `fd` (a socket or a pipe), without waiting.
std::string Unread(int fd) {
  std::string got(4096, '\0');
  ssize_t n = ::recv(fd, got.data(), got.size(), MSG_DONTWAIT);
  if (n < 0 && errno == ENOTSOCK) {
    pollfd p{fd, POLLIN, 0};
    n = ::poll(&p, 1, 0) == 1 ? ::read(fd, got.data(), got.size()) : 0;
  }
  return got.substr(0, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
}

// A regular file of eight CR (a whole session of Enter keys), checked byte for byte and
// at offset 0 afterwards.
Handed RegularFile(const fs::path& dir, bool as_stdout) {
  const std::string path = (dir / "handle.txt").string();
  const std::string keys = as_stdout ? "" : "\r\r\r\r\r\r\r\r";
  std::ofstream(path, std::ios::binary) << keys;
  const int fd = ::open(path.c_str(), as_stdout ? O_WRONLY | O_CLOEXEC : O_RDWR | O_CLOEXEC);
  return {fd,
          [path, keys, fd] {
            if (kovi::testing::FileText(path) != keys) return "the file now holds " + kovi::testing::FileText(path);
            if (::lseek(fd, 0, SEEK_CUR) != 0) return std::string("the file's offset moved");
            return std::string();
          },
          {fd}};
}

sockaddr_in Loopback() {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

const HandleCase kRefused[] = {
    {"RegularFile", 3, [](const fs::path& dir) { return RegularFile(dir, false); }, "is a regular file"},
    {"StandardOutputToAFile", 1, [](const fs::path& dir) { return RegularFile(dir, true); }, "is a regular file"},
    {"Pipe", 3,
     [](const fs::path&) {
       int ends[2];
       if (::pipe2(ends, O_CLOEXEC) != 0) return Handed{};
       const std::string keys = "\r\r\r\r";
       if (::write(ends[1], keys.data(), keys.size()) != 4) return Handed{};
       return Handed{ends[0],
                     [reader = ends[0], keys] {
                       const std::string left = Unread(reader);
                       return left == keys ? std::string() : "the pipe holds \"" + left + "\"";
                     },
                     {ends[0], ends[1]}};
     },
     "is a pipe"},
    {"ListeningSocket", 3,
     [](const fs::path&) {
       const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
       sockaddr_in addr = Loopback();
       socklen_t size = sizeof addr;
       ::bind(server, reinterpret_cast<sockaddr*>(&addr), size);
       ::listen(server, 1);
       ::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &size);
       const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
       ::connect(client, reinterpret_cast<sockaddr*>(&addr), size);
       return Handed{server,
                     [server] {
                       // The waiting caller was not taken: it is still there to accept.
                       const int accepted = ::accept4(server, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                       if (accepted < 0) return std::string("the waiting connection was accepted");
                       const std::string got = Unread(accepted);
                       ::close(accepted);
                       return got.empty() ? std::string() : "the connection got \"" + got + "\"";
                     },
                     {server, client}};
     },
     "is a listening socket"},
    {"UdpSocket", 3,
     [](const fs::path&) {
       const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
       sockaddr_in addr = Loopback();
       socklen_t size = sizeof addr;
       ::bind(udp, reinterpret_cast<sockaddr*>(&addr), size);
       ::getsockname(udp, reinterpret_cast<sockaddr*>(&addr), &size);
       ::sendto(udp, "\r", 1, 0, reinterpret_cast<sockaddr*>(&addr), size);
       return Handed{udp,
                     [udp] {
                       const std::string left = Unread(udp);
                       return left == "\r" ? std::string() : "the datagram is gone";
                     },
                     {udp}};
     },
     "is a socket that is not a stream socket"},
    {"Directory", 3,
     [](const fs::path& dir) {
       const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
       return Handed{fd, [] { return std::string(); }, {fd}};
     },
     "is a directory"},
    {"ClosedDescriptor", 3, [](const fs::path&) { return Handed{-1, [] { return std::string(); }, {}}; },
     "is not an open descriptor"},
};

class Door32Handle : public ::testing::TestWithParam<HandleCase> {};

TEST_P(Door32Handle, StopsTheDoorWithOneLineAndTouchesNothing) {
  const HandleCase& c = GetParam();
  Door32Door door(c.handle);
  const Handed handed = c.make(door.Bbs().Root());
  ASSERT_TRUE(handed.fd >= 0 || std::string_view(c.name) == "ClosedDescriptor");
  door.Start(handed.fd);
  const std::optional<int> code = door.WaitForExit();
  ASSERT_TRUE(code.has_value()) << "the door did not end";
  EXPECT_EQ(*code, 5);
  EXPECT_EQ(door.Bbs().Stderr(), "norvel: " + door.Door32Path() + " line 2: handle " + std::to_string(c.handle) + " " +
                                     c.words + ", not a connected stream socket\n");
  EXPECT_EQ(handed.untouched(), "");
  EXPECT_TRUE(door.ExitInfoUnchanged());
  EXPECT_FALSE(fs::exists(door.Bbs().Root() / "RA" / "RA.LOG")) << door.Bbs().Log();
  for (int fd : handed.close_after) ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Door32, Door32Handle, ::testing::ValuesIn(kRefused),
                         [](const auto& p) { return std::string(p.param.name); });

// An inetd-style BBS hands the caller's socket over as descriptors 0 and 1: that is a
// caller, and the session runs on it until the caller hangs up.
TEST(Door32Handle, ASocketOnStandardInputIsTheCaller) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  Door32Door door(0);
  door.Start(pair[1]);
  ::close(pair[1]);
  std::string got;
  for (const auto give_up = RealClock::now() + kovi::testing::kRealDoorPatience;
       got.find("Back a page") == std::string::npos && RealClock::now() < give_up;) {
    pollfd p{pair[0], POLLIN, 0};
    if (::poll(&p, 1, 100) != 1) continue;
    char buf[4096];
    const ssize_t n = ::read(pair[0], buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_NE(got.find("Back a page"), std::string::npos) << door.Bbs().Stderr();
  ::close(pair[0]);
  EXPECT_EQ(door.WaitForExit(), 0);
  EXPECT_NE(door.Bbs().Log().find("Carrier lost."), std::string::npos) << door.Bbs().Stderr();
}

// A caller who reset the connection between the BBS's accept and the door's start left a
// socket that no longer knows its peer: that is a caller gone, as any hang-up, not a
// handle the door cannot use.
TEST(Door32Handle, ACallerWhoResetTheConnectionIsCarrierLost) {
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr = Loopback();
  socklen_t size = sizeof addr;
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), size), 0);
  ASSERT_EQ(::listen(server, 1), 0);
  ::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &size);
  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&addr), size), 0);
  const int accepted = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(accepted, 0);
  const linger reset{1, 0};
  ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  ::close(client);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Door32Door door(3);
  door.Start(accepted);
  EXPECT_EQ(door.WaitForExit(), 0) << door.Bbs().Stderr();
  EXPECT_NE(door.Bbs().Log().find("Carrier lost."), std::string::npos) << door.Bbs().Stderr();
  ::close(accepted);
  ::close(server);
}

// With KOVI_LINE set, DOOR32.SYS's handle is not used at all (ENiGMA½ writes -1 there and
// hands the line over on a pseudo-terminal): a handle naming a file is not even looked at.
TEST(Door32Handle, KoviLineSetLeavesTheHandleAlone) {
  Door32Door door(3);
  const Handed file = RegularFile(door.Bbs().Root(), false);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  ::shutdown(pair[0], SHUT_RDWR);  // the caller hangs up at once
  door.Start(pair[1], "stdio", file.fd);
  ::close(pair[1]);
  EXPECT_EQ(door.WaitForExit(), 0) << door.Bbs().Stderr();
  EXPECT_EQ(door.Bbs().Stderr().find("DOOR32.SYS"), std::string::npos) << door.Bbs().Stderr();
  EXPECT_NE(door.Bbs().Log().find("Carrier lost."), std::string::npos) << door.Bbs().Stderr();
  EXPECT_EQ(file.untouched(), "");
  ::close(pair[0]);
  ::close(file.fd);
}

// DOOR32.SYS itself a FIFO with no writer: the door is not held in its open, it stops with
// the file's name and what it is.
TEST(Door32Handle, AFifoInPlaceOfTheFileStopsTheDoorAtOnce) {
  Door32Door door(3);
  fs::remove(door.Door32Path());
  ASSERT_EQ(::mkfifo(door.Door32Path().c_str(), 0600), 0);
  door.Start(-1);
  EXPECT_EQ(door.WaitForExit(), 5);
  EXPECT_EQ(door.Bbs().Stderr(), "norvel: " + door.Door32Path() + " is a FIFO, not a regular file\n");
  EXPECT_TRUE(door.ExitInfoUnchanged());
}

// A DOOR32.SYS whose first two lines the door cannot take: one line on standard error
// names the file, the line and the value, and the session does not start (a setting the
// door cannot use: exit code 0).
struct BadDoor32Case {
  const char* name;
  const char* contents;
  const char* told;  // after the file's path
};

class BadDoor32 : public ::testing::TestWithParam<BadDoor32Case> {};

TEST_P(BadDoor32, NamesTheFileTheLineAndTheValue) {
  Door32Door door(3);
  door.WriteDoor32(GetParam().contents);
  door.Start(-1);
  EXPECT_EQ(door.WaitForExit(), 0);
  EXPECT_EQ(door.Bbs().Stderr(), "norvel: " + door.Door32Path() + " " + GetParam().told + "\n");
  EXPECT_TRUE(door.ExitInfoUnchanged());
  EXPECT_FALSE(fs::exists(door.Bbs().Root() / "RA" / "RA.LOG")) << door.Bbs().Log();
}

INSTANTIATE_TEST_SUITE_P(
    Door32, BadDoor32,
    ::testing::Values(
        BadDoor32Case{"HandleNotANumber", "2\r\nabc\r\n38400\r\n", "line 2: handle \"abc\" is not a number"},
        BadDoor32Case{"HandleNegative", "2\r\n-2\r\n38400\r\n", "line 2: handle \"-2\" is out of range (0 to 1048576)"},
        BadDoor32Case{"HandleMissing", "2\r\n", "line 2: the socket handle is missing: the file ends after line 1"},
        BadDoor32Case{"CommTypeOutOfRange", "7\r\n3\r\n", "line 1: comm type \"7\" is not 0 (local), 1 (serial) or 2 (telnet)"},
        BadDoor32Case{"Serial", "1\r\n3\r\n",
                      "line 1: comm type 1 (serial) cannot be used on Linux; set KOVI_LINE=serial:DEVICE instead"},
        BadDoor32Case{"Empty", "", "line 1: the comm type is missing: the file is empty"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
