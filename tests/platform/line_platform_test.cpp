// The caller's line in the real platform: KOVI_LINE gives the driver, the wait sends the
// line's buffer and wakes on caller data, and the BBS's signals end the waits on the
// caller (also the wait for a telnet client). What a program run meanwhile inherits of
// the line is tested beside it.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <span>
#include <string>
#include <thread>

#include "platform/real/clock.h"
#include "platform/real/real_platform.h"
#include "tests/platform/line_platform_support.h"
#include "tests/platform/line_test_support.h"

namespace {

using line_test::Create;
using line_test::Fd;
using line_test::LineEnv;
using line_test::ReadFor;
using platform::SerialDriver;
using platform::Signal;

std::uint16_t Poll(SerialDriver& d) {
  d.Status(0);
  return d.Status(0);
}

// Waits until the coarse clock has moved on twice, so that a whole step of it (a
// millisecond at least) lies between before and after.
void LetTheCoarseClockStep() {
  for (int step = 0; step < 2; ++step) {
    const std::int64_t from = platform::CoarseMonotonicMs();
    while (platform::CoarseMonotonicMs() == from) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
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
  EXPECT_EQ(ReadFor(caller.get(), "x"), "x");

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
  LetTheCoarseClockStep();
  EXPECT_TRUE(p->MayHaveNews());
  EXPECT_NE(line.Status(0) & SerialDriver::kDataReady, 0);
  bool always = true;
  for (int i = 0; i < 1000; ++i) always = always && p->MayHaveNews();
  EXPECT_TRUE(always);  // the caller's key waits to be taken
  EXPECT_EQ(line.Receive(0), 'k');

  caller.Reset();
  LetTheCoarseClockStep();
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
// its limit. On a socket pair output has gone once the caller has read it. The caller
// acts while the wait sleeps, and the wait must not end before it.
enum class SentEnd { CallerReads, CallerTypes, CallerHangsUp, Terminate, Limit };

struct SentCase {
  const char* name;
  SentEnd end;
  bool sent;     // the status says output empty afterwards
  bool carrier;  // and the caller is still there
  friend void PrintTo(const SentCase& c, std::ostream* os) { *os << c.name; }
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
  const pid_t waiting = line_test::ThreadId();
  std::atomic<bool> acted = false;
  std::thread other([&, fd = caller.get()] {
    if (c.end == SentEnd::Limit) return;
    ASSERT_TRUE(line_test::WaitUntilAsleep(waiting)) << "the wait did not begin";
    acted = true;
    switch (c.end) {
      case SentEnd::CallerReads: ReadFor(fd, text); break;
      case SentEnd::CallerTypes: ASSERT_EQ(::write(fd, "k", 1), 1); break;
      case SentEnd::CallerHangsUp: ::shutdown(fd, SHUT_RDWR); break;
      case SentEnd::Terminate: ::kill(::getpid(), SIGTERM); break;
      case SentEnd::Limit: break;
    }
  });
  const unsigned limit_ms = c.end == SentEnd::Limit ? 300 : 60'000;
  const auto start = std::chrono::steady_clock::now();
  p->WaitUntilSent(limit_ms, c.end == SentEnd::CallerTypes);
  const bool acted_before_the_end = acted;
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  other.join();
  std::printf("%s: the wait ended after %.3f s\n", c.name, waited);
  if (c.end == SentEnd::Limit) {
    EXPECT_GE(waited, (limit_ms - 1) / 1000.0);  // its clock counts whole milliseconds
  } else {
    EXPECT_TRUE(acted_before_the_end) << "the wait ended before the caller did anything";
    EXPECT_LT(waited, limit_ms / 1000.0) << "the wait ran to its limit";
  }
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
  EXPECT_EQ(ReadFor(caller.get(), text), text);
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

}  // namespace
