// Each backend of the caller's line on real descriptors: connecting over TCP and a
// Unix-domain socket, listening for one telnet client, a terminal handed over (fd:N on a
// pseudo-terminal), a serial device (a pseudo-terminal's name), and standard input and
// output in a child process. Only loopback addresses are used.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/real/line_driver.h"
#include "tests/platform/line_test_support.h"

namespace {

using namespace std::string_literals;
using line_test::Fd;
using line_test::ReadFor;
using platform::LineDriver;
using platform::LineSetting;
using platform::SerialDriver;
using Backend = LineSetting::Backend;

constexpr std::uint16_t kCarrier = SerialDriver::kCarrier;
constexpr std::uint16_t kDataReady = SerialDriver::kDataReady;

LineSetting Setting(Backend backend, std::string host = {}, std::uint16_t port = 0, std::string path = {}) {
  LineSetting s;
  s.backend = backend;
  s.host = std::move(host);
  s.port = port;
  s.path = std::move(path);
  return s;
}

// A TCP socket listening on 127.0.0.1 at an ephemeral port.
Fd LoopbackListener(std::uint16_t& port) {
  Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd.get(), 4) != 0 ||
      ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    return Fd();
  }
  port = ntohs(a.sin_port);
  return fd;
}

// A loopback port that nothing listens on just now.
std::uint16_t FreePort() {
  std::uint16_t port = 0;
  LoopbackListener(port);
  return port;
}

Fd ConnectLoopback(std::uint16_t port) {
  Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return Fd();
  return fd;
}

std::uint16_t PollStatus(SerialDriver& d) {
  d.Status(0);
  return d.Status(0);
}

// What the driver receives until `wanted` bytes have come (or kPatience has passed).
std::string ReceiveAll(SerialDriver& d, std::size_t wanted) {
  std::string got;
  for (auto give_up = std::chrono::steady_clock::now() + line_test::kPatience;
       got.size() < wanted && std::chrono::steady_clock::now() < give_up;) {
    if ((PollStatus(d) & kDataReady) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while ((d.Status(0) & kDataReady) != 0) got.push_back(static_cast<char>(d.Receive(0)));
  }
  return got;
}

void Send(SerialDriver& d, std::string_view bytes) {
  for (char c : bytes) d.Transmit(0, static_cast<std::uint8_t>(c));
}

TEST(LineBackends, TcpConnectsToABridge) {
  std::uint16_t port = 0;
  const Fd listener = LoopbackListener(port);
  ASSERT_GE(listener.get(), 0);
  LineDriver driver(Setting(Backend::Tcp, "127.0.0.1", port), {});
  ASSERT_EQ(driver.Init(0), SerialDriver::kSignature);
  const Fd bridge(::accept(listener.get(), nullptr, nullptr));
  ASSERT_GE(bridge.get(), 0);

  int nodelay = 0;
  socklen_t size = sizeof nodelay;
  ASSERT_TRUE(driver.InheritableFd());
  ::getsockopt(*driver.InheritableFd(), IPPROTO_TCP, TCP_NODELAY, &nodelay, &size);
  EXPECT_NE(nodelay, 0);
  EXPECT_NE(::fcntl(*driver.InheritableFd(), F_GETFD) & FD_CLOEXEC, 0);

  Send(driver, "to caller");
  driver.Flush();
  EXPECT_EQ(ReadFor(bridge.get(), "to caller"), "to caller");
  ASSERT_EQ(::write(bridge.get(), "key", 3), 3);
  EXPECT_EQ(ReceiveAll(driver, 3), "key");

  driver.SetDtr(0, false);  // our own connection: closed
  EXPECT_EQ(driver.Status(0) & kCarrier, 0);
  EXPECT_TRUE(line_test::SeesEndOfInput(bridge.get()));
}

TEST(LineBackends, ABridgeThatIsNotThereIsReportedAndInitFails) {
  std::string reported;
  LineDriver::Options options;
  options.report = [&](std::string_view text) { reported += text; };
  const std::uint16_t port = FreePort();
  LineDriver driver(Setting(Backend::Tcp, "127.0.0.1", port), options);
  EXPECT_EQ(driver.Init(0), 0);
  EXPECT_EQ(reported, "KOVI_LINE: tcp:127.0.0.1:" + std::to_string(port) + ": " + std::strerror(ECONNREFUSED) + "\r\n");
}

TEST(LineBackends, UnixConnectsToABridgeSocket) {
  std::string dir = (std::filesystem::temp_directory_path() / "kovi-line-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/node1";
  Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener.get(), 1), 0);
  {
    LineDriver driver(Setting(Backend::Unix, {}, 0, path), {});
    ASSERT_EQ(driver.Init(0), SerialDriver::kSignature);
    const Fd bridge(::accept(listener.get(), nullptr, nullptr));
    Send(driver, "over unix");
    driver.Flush();
    EXPECT_EQ(ReadFor(bridge.get(), "over unix"), "over unix");
    driver.SetDtr(0, false);
    EXPECT_TRUE(line_test::SeesEndOfInput(bridge.get()));
  }
  LineDriver missing(Setting(Backend::Unix, {}, 0, dir + "/none"), {});
  EXPECT_EQ(missing.Init(0), 0);
  std::filesystem::remove_all(dir);
}

// A telnet client connects to the listening door: it is offered what a BBS offers, its
// acknowledgements are not answered, and its Enter arrives as CR.
TEST(LineBackends, ListenTakesOneTelnetClient) {
  const std::uint16_t port = FreePort();
  LineSetting setting = Setting(Backend::Listen, "127.0.0.1", port);
  setting.telnet = true;
  LineDriver driver(setting, {});
  std::uint16_t init = 0;
  std::thread door([&] { init = driver.Init(0); });
  Fd client;
  for (auto give_up = std::chrono::steady_clock::now() + line_test::kPatience;
       client.get() < 0 && std::chrono::steady_clock::now() < give_up;) {
    client = ConnectLoopback(port);  // refused until the door listens
    if (client.get() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  door.join();
  ASSERT_GE(client.get(), 0);
  EXPECT_EQ(init, SerialDriver::kSignature);
  EXPECT_FALSE(ConnectLoopback(port).get() >= 0);  // one caller only: the port is closed

  driver.Flush();
  const std::string offers = "\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00"s;
  EXPECT_EQ(ReadFor(client.get(), offers), offers);
  const std::string answer = "\xff\xfd\x01\xff\xfd\x03\xff\xfd\x00\xff\xfb\x00"s + "a\r";
  ASSERT_EQ(::write(client.get(), answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  ASSERT_EQ(::write(client.get(), "\0b", 2), 2);
  EXPECT_EQ(ReceiveAll(driver, 3), "a\rb");
  Send(driver, "after");
  driver.Flush();
  EXPECT_EQ(ReadFor(client.get(), "after"), "after");  // nothing answered before it
}

// A signal while the door waits for its caller ends the wait; the line comes up without
// carrier, so that the program ends the way the signal asks.
TEST(LineBackends, ListenStopsWaitingWhenWoken) {
  Fd wake(::eventfd(0, EFD_CLOEXEC));
  LineDriver::Options options;
  options.wake_fd = wake.get();
  LineDriver driver(Setting(Backend::Listen, "127.0.0.1", FreePort()), options);
  std::uint16_t init = 0;
  std::atomic<pid_t> waiting = 0;
  std::thread door([&] {
    waiting = line_test::ThreadId();
    init = driver.Init(0);
  });
  while (waiting == 0) std::this_thread::yield();
  EXPECT_TRUE(line_test::WaitUntilAsleep(waiting)) << "the door does not wait for its caller";
  const std::uint64_t one = 1;
  ASSERT_EQ(::write(wake.get(), &one, sizeof one), static_cast<ssize_t>(sizeof one));
  door.join();
  EXPECT_EQ(init, SerialDriver::kSignature);
  EXPECT_EQ(PollStatus(driver) & kCarrier, 0);
}

TEST(LineBackends, ListenOnAPortInUseFails) {
  std::uint16_t port = 0;
  const Fd taken = LoopbackListener(port);
  LineDriver driver(Setting(Backend::Listen, "127.0.0.1", port), {});
  EXPECT_EQ(driver.Init(0), 0);
}

// A pseudo-terminal pair: the master is the caller's side.
struct Pty {
  Pty() {
    master = Fd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.get() < 0 || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) return;
    name = ::ptsname(master.get());
    slave = Fd(::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  }
  Fd master;
  Fd slave;
  std::string name;
};

bool IsRaw(int fd) {
  termios t{};
  return ::tcgetattr(fd, &t) == 0 && (t.c_lflag & (ICANON | ECHO | ISIG)) == 0 &&
         (t.c_oflag & OPOST) == 0 && (t.c_iflag & (ICRNL | IXON)) == 0;
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag;
}

TEST(LineBackends, AHandedOverTerminalIsRawWhileInUse) {
  Pty pty;
  ASSERT_GE(pty.slave.get(), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slave.get(), &before), 0);
  LineSetting setting = Setting(Backend::Fd);
  setting.fd = pty.slave.get();
  LineDriver driver(setting, {});
  ASSERT_EQ(driver.Init(0), SerialDriver::kSignature);
  EXPECT_TRUE(IsRaw(pty.slave.get()));
  EXPECT_TRUE(line_test::NonBlocking(pty.slave.get()));

  Send(driver, "a\nb");
  driver.Flush();
  EXPECT_EQ(ReadFor(pty.master.get(), "a\nb"), "a\nb");  // no CR added
  ASSERT_EQ(::write(pty.master.get(), "x\r\x03", 3), 3);
  EXPECT_EQ(ReceiveAll(driver, 3), "x\r\x03");  // no CR translation, Ctrl-C a key
  EXPECT_NE(PollStatus(driver) & kCarrier, 0);

  driver.Deinit(0);
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave.get(), &after), 0);
  EXPECT_TRUE(SameSettings(before, after));
  EXPECT_FALSE(line_test::NonBlocking(pty.slave.get()));
}

TEST(LineBackends, AHandedOverTerminalLosesCarrierWhenTheCallerSideCloses) {
  Pty pty;
  ASSERT_GE(pty.slave.get(), 0);
  LineSetting setting = Setting(Backend::Fd);
  setting.fd = pty.slave.get();
  LineDriver driver(setting, {});
  ASSERT_EQ(driver.Init(0), SerialDriver::kSignature);
  pty.master.Reset();
  EXPECT_EQ(PollStatus(driver) & kCarrier, 0);
}

// A serial device (here a pseudo-terminal by name, which has no modem lines): raw mode
// that ignores the modem lines for reading, carrier while it is open, and hanging up by
// DTR, which such a device cannot do, leaves it without carrier.
TEST(LineBackends, SerialDeviceIsRawAndHangsUpByDtr) {
  Pty pty;
  ASSERT_GE(pty.slave.get(), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slave.get(), &before), 0);
  {
    LineDriver driver(Setting(Backend::Serial, {}, 0, pty.name), {});
    ASSERT_EQ(driver.Init(0), SerialDriver::kSignature);
    EXPECT_TRUE(IsRaw(pty.slave.get()));
    termios t{};
    ::tcgetattr(pty.slave.get(), &t);
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(t.c_cflag & HUPCL, 0u);
    EXPECT_NE(PollStatus(driver) & kCarrier, 0);
    Send(driver, "modem");
    driver.Flush();
    EXPECT_EQ(ReadFor(pty.master.get(), "modem"), "modem");
    driver.SetBreak(0, true);  // nothing to see on a pseudo-terminal, but harmless
    driver.SetBreak(0, false);
    driver.SetDtr(0, false);
    EXPECT_EQ(driver.Status(0) & kCarrier, 0);
  }
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave.get(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  LineDriver missing(Setting(Backend::Serial, {}, 0, "/dev/null"), {});
  EXPECT_EQ(missing.Init(0), 0);  // not a terminal
}

// In a child: standard input and output are the line. The exit code tells what failed.
[[noreturn]] void RunStdioChild(int in, int out, bool expect_raw) {
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  int code = 0;
  {
    LineDriver driver(Setting(Backend::Stdio), {});
    if (driver.Init(0) != SerialDriver::kSignature) ::_exit(10);
    if (expect_raw && !IsRaw(STDIN_FILENO)) code = 11;
    Send(driver, "ready\n");
    const std::string got = ReceiveAll(driver, 2);
    Send(driver, "got " + got + "\n");
    driver.Flush();
    if (expect_raw) {
      driver.Deinit(0);
      if (IsRaw(STDIN_FILENO) || line_test::NonBlocking(STDIN_FILENO)) code = 12;
      driver.Init(0);
    }
    driver.SetDtr(0, false);
    struct stat st {};
    ::fstat(STDOUT_FILENO, &st);
    if (!S_ISCHR(st.st_mode) || (driver.Status(0) & kCarrier) != 0) code = 13;  // /dev/null now
  }
  ::_exit(code);
}

int WaitForChild(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(LineBackends, StdioOverPipes) {
  int to_child[2], from_child[2];
  ASSERT_EQ(::pipe2(to_child, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(from_child, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunStdioChild(to_child[0], from_child[1], false);
  ::close(to_child[0]);
  ::close(from_child[1]);
  const Fd to(to_child[1]), from(from_child[0]);
  EXPECT_EQ(ReadFor(from.get(), "ready\n"), "ready\n");
  ASSERT_EQ(::write(to.get(), "ok", 2), 2);
  EXPECT_EQ(ReadFor(from.get(), "got ok\n"), "got ok\n");
  EXPECT_EQ(WaitForChild(child), 0);
}

TEST(LineBackends, StdioOnATerminal) {
  Pty pty;
  ASSERT_GE(pty.slave.get(), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunStdioChild(pty.slave.get(), pty.slave.get(), true);
  EXPECT_EQ(ReadFor(pty.master.get(), "ready\n"), "ready\n");
  ASSERT_EQ(::write(pty.master.get(), "\r\x03", 2), 2);
  EXPECT_EQ(ReadFor(pty.master.get(), "got \r\x03\n"), "got \r\x03\n");
  EXPECT_EQ(WaitForChild(child), 0);
}

}  // namespace
