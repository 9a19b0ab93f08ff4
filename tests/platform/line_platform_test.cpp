// The caller's line in the real platform: KOVI_LINE gives the driver, the wait sends the
// line's buffer and wakes on caller data, the BBS's signals end the waits on the caller
// (also the wait for a telnet client), and a program run meanwhile inherits the line
// with KOVI_LINE_FD.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <vector>
#include <string>
#include <thread>

#include "platform/real/real_platform.h"
#include "tests/platform/line_test_support.h"

namespace {

using line_test::Fd;
using line_test::ReadFor;
using platform::RealPlatform;
using platform::SerialDriver;
using platform::Signal;

// KOVI_CONSOLE and KOVI_LINE for one test, put back afterwards.
class LineEnv {
 public:
  explicit LineEnv(const std::string& line) {
    for (const char* name : {"KOVI_CONSOLE", "KOVI_LINE"}) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    ::setenv("KOVI_CONSOLE", "none", 1);
    ::setenv("KOVI_LINE", line.c_str(), 1);
  }
  ~LineEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::unique_ptr<RealPlatform> Create() {
  char argv0[] = "norvel";
  char* argv[] = {argv0, nullptr};
  auto created = RealPlatform::Create(1, argv);
  if (auto* error = std::get_if<std::string>(&created)) {
    ADD_FAILURE() << *error;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<RealPlatform>>(created));
}

std::uint16_t Poll(SerialDriver& d) {
  d.Status(0);
  return d.Status(0);
}

TEST(LinePlatform, WaitSendsTheLineAndWakesOnCallerData) {
  auto [ours, caller] = line_test::SocketPair();
  LineEnv env("fd:" + std::to_string(ours.get()));
  auto p = Create();
  ASSERT_TRUE(p);
  SerialDriver& line = p->Driver();
  ASSERT_EQ(line.Init(0), SerialDriver::kSignature);
  line.Transmit(0, 'x');
  p->Wait(p->TickCount());  // nothing to wait for, but the buffer goes out first
  EXPECT_EQ(ReadFor(caller.get(), 2000, "x"), "x");

  ASSERT_EQ(::write(caller.get(), "k", 1), 1);
  const std::uint32_t wake = p->TickCount() + 182;  // ten seconds
  p->Wait(wake);
  const std::uint32_t now = p->TickCount();
  EXPECT_TRUE(now < wake || now < 182) << "woke by the deadline, not by the caller's key";
  EXPECT_NE(Poll(line) & SerialDriver::kDataReady, 0);
  EXPECT_EQ(line.Receive(0), 'k');
  EXPECT_EQ(p->TakeSignal(), Signal::None);
}

TEST(LinePlatform, AfterSighupTheLineHasNoCarrier) {
  auto [ours, caller] = line_test::SocketPair();
  LineEnv env("fd:" + std::to_string(ours.get()));
  auto p = Create();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Driver().Init(0), SerialDriver::kSignature);
  p->Driver().Transmit(0, 'x');
  ::kill(::getpid(), SIGHUP);
  EXPECT_EQ(p->TakeSignal(), Signal::HangUp);
  EXPECT_EQ(Poll(p->Driver()), SerialDriver::kOutputEmpty);  // no carrier, nothing left to send
}

// Between the polls of a display the platform says whether anything can have come: data
// the line holds already always counts; anything else waits for the coarse clock to move
// on, and the status request right after that looks at the line, so that caller data and
// a hang-up are seen at once.
TEST(LinePlatform, NewsBetweenPollsComesWithHeldDataOrTheClockMovingOn) {
  auto [ours, caller] = line_test::SocketPair();
  LineEnv env("fd:" + std::to_string(ours.get()));
  auto p = Create();
  ASSERT_TRUE(p);
  SerialDriver& line = p->Driver();
  ASSERT_EQ(line.Init(0), SerialDriver::kSignature);
  int quiet = 0;
  for (int i = 0; i < 1000; ++i) quiet += p->MayHaveNews() ? 0 : 1;
  EXPECT_GT(quiet, 0);  // answers in a row fall mostly within one step of the clock

  ASSERT_EQ(::write(caller.get(), "k", 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(p->MayHaveNews());
  EXPECT_NE(line.Status(0) & SerialDriver::kDataReady, 0);
  bool always = true;
  for (int i = 0; i < 1000; ++i) always = always && p->MayHaveNews();
  EXPECT_TRUE(always);  // the caller's key waits to be taken
  EXPECT_EQ(line.Receive(0), 'k');

  caller.Reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(p->MayHaveNews());
  EXPECT_EQ(line.Status(0) & SerialDriver::kCarrier, 0);
}

// A line that goes while the program is busy (its own hang-up, or a send that finds the
// caller gone) is not slept on: the next wait returns at once, without carrier, so that
// the program notices; a wait after that rests as usual.
enum class GoneBy { DoorHangsUp, SendFindsCallerGone };

class LineGoneBeforeTheWait : public ::testing::TestWithParam<GoneBy> {};

TEST_P(LineGoneBeforeTheWait, ReturnsAtOnce) {
  auto [ours, caller] = line_test::SocketPair();
  LineEnv env("fd:" + std::to_string(ours.get()));
  auto p = Create();
  ASSERT_TRUE(p);
  SerialDriver& line = p->Driver();
  ASSERT_EQ(line.Init(0), SerialDriver::kSignature);
  if (GetParam() == GoneBy::DoorHangsUp) {
    line.SetDtr(0, false);
  } else {
    caller.Reset();
    for (char c : std::string("gone")) line.Transmit(0, static_cast<std::uint8_t>(c));
  }
  const auto start = std::chrono::steady_clock::now();
  p->Wait(p->TickCount() + 182);  // ten seconds
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(waited, 3.0) << "the wait slept on a line that had gone";
  EXPECT_EQ(Poll(line) & SerialDriver::kCarrier, 0);
  const auto again = std::chrono::steady_clock::now();
  p->Wait(p->TickCount() + 2);  // the loss was seen: this one rests until its time
  EXPECT_GE(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(40));
}

INSTANTIATE_TEST_SUITE_P(Ways, LineGoneBeforeTheWait,
                         ::testing::Values(GoneBy::DoorHangsUp, GoneBy::SendFindsCallerGone),
                         [](const auto& p) {
                           return std::string(p.param == GoneBy::DoorHangsUp ? "DoorHangsUp" : "SendFindsCallerGone");
                         });

// The wait for output to be sent ends as soon as it has gone, or when something else
// calls for the program: the caller going, a key typed (when keys end it), a signal, or
// its limit. On a socket pair output has gone once the caller has read it.
enum class SentEnd { CallerReads, CallerTypes, CallerHangsUp, Terminate, Limit };

struct SentCase {
  const char* name;
  SentEnd end;
  bool sent;     // the status says output empty afterwards
  bool carrier;  // and the caller is still there
};

class WaitUntilSent : public ::testing::TestWithParam<SentCase> {};

TEST_P(WaitUntilSent, EndsWhenTheOutputHasGoneOrTheProgramIsCalled) {
  const SentCase c = GetParam();
  auto [ours, caller] = line_test::SocketPair();
  LineEnv env("fd:" + std::to_string(ours.get()));
  auto p = Create();
  ASSERT_TRUE(p);
  SerialDriver& line = p->Driver();
  ASSERT_EQ(line.Init(0), SerialDriver::kSignature);
  const std::string text(3000, 'o');
  line.TransmitRun(0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  std::thread other([&, fd = caller.get()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    switch (c.end) {
      case SentEnd::CallerReads: ReadFor(fd, 2000, text); break;
      case SentEnd::CallerTypes: ASSERT_EQ(::write(fd, "k", 1), 1); break;
      case SentEnd::CallerHangsUp: ::shutdown(fd, SHUT_RDWR); break;
      case SentEnd::Terminate: ::kill(::getpid(), SIGTERM); break;
      case SentEnd::Limit: break;
    }
  });
  const unsigned limit_ms = c.end == SentEnd::Limit ? 300 : 20'000;
  const auto start = std::chrono::steady_clock::now();
  p->WaitUntilSent(limit_ms, c.end == SentEnd::CallerTypes);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  other.join();
  std::printf("%s: the wait ended after %.3f s\n", c.name, waited);
  EXPECT_GE(waited, 0.09);  // not before the caller did anything
  EXPECT_LT(waited, 5.0);
  const std::uint16_t status = Poll(line);
  EXPECT_EQ((status & SerialDriver::kOutputEmpty) != 0, c.sent) << status;
  EXPECT_EQ((status & SerialDriver::kCarrier) != 0, c.carrier) << status;
  if (c.end == SentEnd::CallerTypes) {
    EXPECT_NE(status & SerialDriver::kDataReady, 0);
  }
  if (c.end == SentEnd::Terminate) {
    EXPECT_EQ(p->TakeSignal(), Signal::Terminate);
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, WaitUntilSent,
                         ::testing::Values(SentCase{"CallerReads", SentEnd::CallerReads, true, true},
                                           SentCase{"CallerTypes", SentEnd::CallerTypes, false, true},
                                           SentCase{"CallerHangsUp", SentEnd::CallerHangsUp, true, false},
                                           SentCase{"Terminate", SentEnd::Terminate, true, true},
                                           SentCase{"Limit", SentEnd::Limit, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// On TCP output has gone once it is on the network: a caller that has not read it yet
// (nor perhaps acknowledged it) does not hold the wait.
TEST(LinePlatform, OnTcpOutputHandedToTheNetworkCountsAsSent) {
  Fd server(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(server.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(server.get(), 1), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(server.get(), reinterpret_cast<sockaddr*>(&addr), &len), 0);
  Fd caller(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_EQ(::connect(caller.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  Fd ours(::accept4(server.get(), nullptr, nullptr, SOCK_CLOEXEC));
  LineEnv env("fd:" + std::to_string(ours.get()));
  auto p = Create();
  ASSERT_TRUE(p);
  SerialDriver& line = p->Driver();
  ASSERT_EQ(line.Init(0), SerialDriver::kSignature);
  const std::string text(2000, 't');
  line.TransmitRun(0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  const auto start = std::chrono::steady_clock::now();
  p->WaitUntilSent(20'000, false);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("TCP, caller not reading: the wait ended after %.3f s\n", waited);
  EXPECT_LT(waited, 5.0);
  EXPECT_NE(Poll(line) & SerialDriver::kOutputEmpty, 0);
  EXPECT_EQ(ReadFor(caller.get(), 2000, text), text);
}

// DCD dropping gives no event to wait on: the wait on a serial line (here a
// pseudo-terminal by name) comes back several times a second to look at it, however far
// the program's next timer is.
TEST(LinePlatform, TheWaitOnASerialLineLooksAtDcdOften) {
  Fd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  ASSERT_GE(master.get(), 0);
  ASSERT_EQ(::grantpt(master.get()), 0);
  ASSERT_EQ(::unlockpt(master.get()), 0);
  LineEnv env(std::string("serial:") + ::ptsname(master.get()));
  auto p = Create();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Driver().Init(0), SerialDriver::kSignature);
  const auto start = std::chrono::steady_clock::now();
  p->Wait(p->TickCount() + 182);  // ten seconds
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(waited, 2.0);
  EXPECT_NE(Poll(p->Driver()) & SerialDriver::kCarrier, 0);  // no modem lines: carrier stays
}

// SIGTERM while the door waits for a telnet client: Init returns at once, without
// carrier, and the signal is still there for the program's next check.
TEST(LinePlatform, ASignalEndsTheWaitForAListenCaller) {
  std::uint16_t port = 0;
  {
    Fd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(::bind(probe.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&a), &size), 0);
    port = ntohs(a.sin_port);
  }
  LineEnv env("listen:127.0.0.1:" + std::to_string(port) + ",telnet");
  auto p = Create();
  ASSERT_TRUE(p);
  ::kill(::getpid(), SIGTERM);
  EXPECT_EQ(p->Driver().Init(0), SerialDriver::kSignature);
  EXPECT_EQ(Poll(p->Driver()) & SerialDriver::kCarrier, 0);
  EXPECT_EQ(p->TakeSignal(), Signal::Terminate);
}

class ScriptDir {
 public:
  ScriptDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovi-linefd-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScriptDir() { std::filesystem::remove_all(path_); }
  std::string Script(const std::string& name, const std::string& text) const {
    const std::string file = path_ + "/" + name;
    std::ofstream(file) << text;
    ::chmod(file.c_str(), 0755);
    return file;
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

// The program finds the line in KOVI_LINE_FD while the driver is kept active, and can
// write to the caller through it; after Deinit the variable is not there.
TEST(LinePlatform, AProgramRunMeanwhileInheritsTheLine) {
  std::uint16_t port = 0;
  Fd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener.get(), 1), 0);
  ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&a), &size), 0);
  port = ntohs(a.sin_port);

  LineEnv env("tcp:127.0.0.1:" + std::to_string(port));
  ::setenv("KOVI_LINE_FD", "99", 1);  // given to this program: never passed on as it is
  auto p = Create();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Driver().Init(0), SerialDriver::kSignature);
  const Fd bridge(::accept(listener.get(), nullptr, nullptr));
  ASSERT_GE(bridge.get(), 0);

  const ScriptDir dir;
  const std::string script = dir.Script(
      "door.sh",
      "#!/bin/sh\n"
      "printf '%s' \"${KOVI_LINE_FD-none}\" > \"$1\"\n"
      "if [ -n \"$KOVI_LINE_FD\" ]; then printf 'from the program' >&\"$KOVI_LINE_FD\"; fi\n");
  p->Driver().Transmit(0, '>');  // sent before the program runs
  const platform::ExecResult held = p->Execute(script, dir.File("held"));
  EXPECT_TRUE(held.started);
  EXPECT_NE(dir.Read("held"), "none");
  EXPECT_NE(dir.Read("held"), "99");
  EXPECT_EQ(ReadFor(bridge.get(), 2000, "from the program"), ">from the program");

  p->Driver().Deinit(0);
  p->Execute(script, dir.File("released"));
  EXPECT_EQ(dir.Read("released"), "none");
  ::unsetenv("KOVI_LINE_FD");
}

}  // namespace

namespace {

// The descriptors a program reported ("fd N TARGET" lines).
std::vector<std::string> ReportedDescriptors(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("fd ")) lines.push_back(line);
  }
  return lines;
}

// With no console, a program reads /dev/null and writes to standard error; the line
// reaches it only while the driver is in use, as descriptor 3, and nothing else of this
// process (the line's own descriptor number, the signal descriptor, whatever this process
// inherited) comes with it.
TEST(LinePlatform, AProgramGetsTheLineOnlyAsDescriptorThreeAndNothingElse) {
  auto [ours, caller] = line_test::SocketPair();
  LineEnv env("fd:" + std::to_string(ours.get()));
  const ScriptDir dir;
  ::setenv("PROBE_REPORT", dir.File("report").c_str(), 1);
  std::ofstream(dir.File("report.go")) << "go";
  auto p = Create();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Driver().Init(0), SerialDriver::kSignature);
  ASSERT_EQ(::write(caller.get(), "typed", 5), 5);

  EXPECT_TRUE(p->Execute(KOVI_PROBE, "held").started);
  std::string report = dir.Read("report");
  std::vector<std::string> fds = ReportedDescriptors(report);
  ASSERT_EQ(fds.size(), 4u) << report;
  EXPECT_EQ(fds[0], "fd 0 /dev/null");
  EXPECT_TRUE(fds[3].starts_with("fd 3 socket:")) << fds[3];
  EXPECT_NE(report.find("\nread \n"), std::string::npos) << report;

  p->Driver().Deinit(0);
  std::ofstream(dir.File("report.go")) << "go";
  std::filesystem::remove(dir.File("report"));
  EXPECT_TRUE(p->Execute(KOVI_PROBE, "released").started);
  report = dir.Read("report");
  EXPECT_EQ(ReportedDescriptors(report).size(), 3u) << report;
  // Of what the programs wrote, only what the first one sent through descriptor 3.
  EXPECT_EQ(ReadFor(caller.get(), 300), "LINE-MARKER");
  ::unsetenv("PROBE_REPORT");
}

}  // namespace
