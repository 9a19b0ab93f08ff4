// The line driver over a connected socket (fd:N): its own transmit buffer, carrier and
// its loss, output-empty, purge, the waits that end on a dead or ending line, hang-up,
// and the telnet and UTF-8 options on the wire.
#include "platform/real/line_driver.h"

#include <sys/eventfd.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/platform/line_test_support.h"

namespace {

using line_test::Fd;
using line_test::ReadFor;
using line_test::TakeMessage;
using platform::LineDriver;
using platform::LineSetting;
using platform::SerialDriver;

constexpr std::uint16_t kCarrier = SerialDriver::kCarrier;
constexpr std::uint16_t kDataReady = SerialDriver::kDataReady;
constexpr std::uint16_t kOutputEmpty = SerialDriver::kOutputEmpty;

LineSetting FdLine(int fd, bool telnet = false, bool utf8 = false) {
  LineSetting s;
  s.backend = LineSetting::Backend::Fd;
  s.fd = fd;
  s.telnet = telnet;
  s.utf8 = utf8;
  return s;
}

// Options for a driver whose every status request looks at the line, so that the tests
// do not depend on how fast they run.
LineDriver::Options Looking() {
  LineDriver::Options options;
  options.look_interval_ms = 0;
  return options;
}

// Options for a driver that looks at the line only when a loop keeps asking or after a
// rest, as it does between the characters of a fast writer.
LineDriver::Options Patient() {
  LineDriver::Options options;
  options.look_interval_ms = 1'000'000;
  return options;
}

// A driver on one end of a socket pair, initialised; the caller holds the other end.
struct Line {
  explicit Line(int type = SOCK_STREAM, LineDriver::Options options = Looking(), bool telnet = false,
                bool utf8 = false) {
    auto [ours, theirs] = line_test::SocketPair(type);
    driver_end = std::move(ours);
    caller = std::move(theirs);
    driver = std::make_unique<LineDriver>(FdLine(driver_end.get(), telnet, utf8), std::move(options));
    EXPECT_EQ(driver->Init(0), SerialDriver::kSignature);
  }
  void Send(std::string_view bytes) {
    for (char c : bytes) driver->Transmit(0, static_cast<std::uint8_t>(c));
  }
  // A poll as the kit makes it: carrier, then data.
  std::uint16_t Poll() {
    driver->Status(0);
    return driver->Status(0);
  }
  // Polls until data is ready (for kPatience at most), then takes all of it.
  std::string ReceiveAll() {
    for (auto give_up = std::chrono::steady_clock::now() + line_test::kPatience;
         (Poll() & kDataReady) == 0 && std::chrono::steady_clock::now() < give_up;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string got;
    while ((driver->Status(0) & kDataReady) != 0) got.push_back(static_cast<char>(driver->Receive(0)));
    return got;
  }
  Fd driver_end;
  Fd caller;
  std::unique_ptr<LineDriver> driver;
};

TEST(LineDriver, KeepsBytesUntilFlushAndWritesThemAtOnce) {
  Line line(SOCK_SEQPACKET, Patient());  // each write of the driver's is one message
  line.Poll();  // the first request looks
  const std::string text(1000, 'x');
  for (char c : text) {
    EXPECT_NE(line.driver->Status(0) & kCarrier, 0);  // the carrier test before each character
    line.driver->Transmit(0, static_cast<std::uint8_t>(c));
  }
  EXPECT_EQ(TakeMessage(line.caller.get()), "");
  EXPECT_EQ(line.driver->Status(0) & kOutputEmpty, 0);
  line.driver->Flush();
  EXPECT_EQ(TakeMessage(line.caller.get()), text);
  EXPECT_EQ(TakeMessage(line.caller.get()), "");
}

TEST(LineDriver, AFullBufferGoesOutAsOneWrite) {
  Line line(SOCK_SEQPACKET);
  line.Send(std::string(5000, 'y'));
  EXPECT_EQ(TakeMessage(line.caller.get()), std::string(4096, 'y'));
  EXPECT_EQ(TakeMessage(line.caller.get()), "");
  line.driver->Flush();
  EXPECT_EQ(TakeMessage(line.caller.get()), std::string(904, 'y'));
}

TEST(LineDriver, APollSendsWhatIsBuffered) {
  Line line(SOCK_SEQPACKET);
  line.Send("abc");
  line.Poll();
  EXPECT_EQ(TakeMessage(line.caller.get()), "abc");
}

// While a display can be stopped by a key the kit polls after every character; those
// polls do not write. A loop that only asks for the status (a drain) gets its answer.
TEST(LineDriver, PollsBetweenCharactersDoNotWriteButADrainLoopEnds) {
  Line line(SOCK_SEQPACKET, Patient());
  for (int i = 0; i < 1000; ++i) {
    line.driver->Status(0);
    line.driver->Transmit(0, 'p');
    line.Poll();
  }
  EXPECT_EQ(TakeMessage(line.caller.get()), "");
  int polls = 0;
  while ((line.driver->Status(0) & kOutputEmpty) == 0 && polls < 1'000'000) {
    ++polls;
    line_test::TakeMessage(line.caller.get());  // the caller reads as it comes
  }
  EXPECT_NE(line.driver->Status(0) & kOutputEmpty, 0);
}

TEST(LineDriver, UpdateAfterARestSendsAndReads) {
  Line line(SOCK_SEQPACKET, Patient());
  line.Poll();  // the first request looks
  line.Send("out");
  ASSERT_EQ(::send(line.caller.get(), "in", 2, 0), 2);
  line.driver->Update();
  EXPECT_EQ(TakeMessage(line.caller.get()), "out");
  EXPECT_NE(line.driver->Status(0) & kDataReady, 0);
}

TEST(LineDriver, OutputIsEmptyOnlyWhenTheCallerHasEverything) {
  Line line;
  EXPECT_NE(line.Poll() & kOutputEmpty, 0);
  line.Send("abc");
  EXPECT_EQ(line.driver->Status(0) & kOutputEmpty, 0);  // in the driver's buffer
  EXPECT_EQ(line.Poll() & kOutputEmpty, 0);             // sent, not yet taken by the caller
  EXPECT_EQ(ReadFor(line.caller.get(), "abc"), "abc");
  EXPECT_NE(line.Poll() & kOutputEmpty, 0);
}

// Bytes that have left the driver's buffer are the kernel's to send until a look at the
// line finds them gone: a status request between looks (the session end right after a
// key, say) must not take them as sent and let the program end before the caller has
// them.
TEST(LineDriver, OutputJustWrittenIsNotSentBeforeTheNextLook) {
  Line line(SOCK_STREAM, Patient());
  line.Poll();  // the first request looks: nothing is queued
  line.Send("never read");
  line.driver->Flush();
  EXPECT_FALSE(line.driver->OutputSent());
  EXPECT_EQ(line.driver->Status(0) & kOutputEmpty, 0);
}

TEST(LineDriver, PurgeDropsWhatIsBuffered) {
  Line line(SOCK_SEQPACKET);
  line.Send("lost");
  line.driver->PurgeOutput(0);
  EXPECT_NE(line.Poll() & kOutputEmpty, 0);
  line.driver->Flush();
  EXPECT_EQ(TakeMessage(line.caller.get()), "");
  line.Send("kept");
  line.driver->Flush();
  EXPECT_EQ(TakeMessage(line.caller.get()), "kept");
}

TEST(LineDriver, ReceivesWhatTheCallerSends) {
  Line line;
  EXPECT_EQ(line.Poll() & kDataReady, 0);
  ASSERT_EQ(::write(line.caller.get(), "hi\r", 3), 3);
  EXPECT_EQ(line.ReceiveAll(), "hi\r");
  EXPECT_EQ(line.driver->Status(0), kCarrier | kOutputEmpty);
}

TEST(LineDriver, CarrierGoesWhenTheCallerCloses) {
  Line line;
  line.caller.Reset();
  EXPECT_EQ(line.Poll() & kCarrier, 0);
  line.Send("after");  // dropped without a word
  EXPECT_EQ(line.Poll(), kOutputEmpty);
}

TEST(LineDriver, CarrierGoesWhenTheCallerClosesWithOutputQueued) {
  Line line;
  line.Send(std::string(3000, 'q'));
  EXPECT_EQ(line.Poll() & (kCarrier | kOutputEmpty), kCarrier);  // on its way, never read
  line.caller.Reset();
  EXPECT_EQ(line.Poll() & kCarrier, 0);
  EXPECT_NE(line.driver->Status(0) & kOutputEmpty, 0);  // a drain loop ends here
}

// The caller stops reading, the kernel's buffers fill, and then, while a transmit waits
// for room, the caller goes: the transmit returns and the line has no carrier.
TEST(LineDriver, ATransmitWaitingForRoomEndsWhenTheCallerGoes) {
  Line line;
  int small = 4096;
  ::setsockopt(line.driver_end.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  const pid_t sending = line_test::ThreadId();
  std::thread closer([&] {
    EXPECT_TRUE(line_test::WaitUntilAsleep(sending)) << "no transmit waited for room";
    line.caller.Reset();
  });
  const std::string chunk(4096, 'z');
  for (int i = 0; i < 4096 && (line.driver->Status(0) & kCarrier) != 0; ++i) line.Send(chunk);
  closer.join();
  EXPECT_EQ(line.Poll() & kCarrier, 0);
}

// A caller who takes nothing for the stall time is taken as gone, in a write waiting for
// room as well as in a drain loop.
TEST(LineDriver, OutputThatDoesNotMoveForTheStallTimeEndsTheCarrier) {
  LineDriver::Options options = Looking();
  options.stall_ms = 200;
  Line writer(SOCK_STREAM, options);
  const std::string chunk(4096, 's');
  for (int i = 0; i < 4096 && (writer.driver->Status(0) & kCarrier) != 0; ++i) writer.Send(chunk);
  EXPECT_EQ(writer.Poll() & kCarrier, 0);

  Line drainer(SOCK_STREAM, options);
  drainer.Send("never read");
  int polls = 0;
  while ((drainer.driver->Status(0) & (kCarrier | kOutputEmpty)) == kCarrier && polls < 1'000'000) ++polls;
  EXPECT_EQ(drainer.driver->Status(0) & kCarrier, 0);
}

// When the program is asked to end (the wake descriptor is readable), nothing waits on a
// slow caller any more: what does not fit is dropped, the carrier stays.
TEST(LineDriver, AWakeEndsEveryWaitOnTheCaller) {
  Fd wake(::eventfd(1, EFD_CLOEXEC));
  LineDriver::Options options = Looking();
  options.wake_fd = wake.get();
  Line line(SOCK_STREAM, options);
  const std::string chunk(4096, 'w');
  for (int i = 0; i < 1024; ++i) line.Send(chunk);  // 4 MiB to a caller who reads nothing
  EXPECT_EQ(line.Poll() & (kCarrier | kOutputEmpty), kCarrier | kOutputEmpty);
}

TEST(LineDriver, StopWaitingDoesTheSameWithoutAWakeDescriptor) {
  Line line;
  line.driver->StopWaiting();
  line.Send(std::string(1 << 20, 'w'));
  EXPECT_EQ(line.Poll() & (kCarrier | kOutputEmpty), kCarrier | kOutputEmpty);
}

// Output the kernel still held for the caller when the program was asked to end counts
// as sent from then on, at the very next status request, not only once a later look has
// read the kernel's queue again: the status word and the wait for output agree.
TEST(LineDriver, OutputQueuedWhenStopWaitingComesCountsAsSentAtOnce) {
  Line line(SOCK_STREAM, Patient());
  line.Send("never read");
  line.driver->Update();  // written, and seen queued for a caller who reads nothing
  ASSERT_EQ(line.driver->Status(0) & kOutputEmpty, 0);
  ASSERT_FALSE(line.driver->OutputSent());
  line.driver->StopWaiting();
  EXPECT_TRUE(line.driver->OutputSent());
  EXPECT_EQ(line.driver->Status(0) & (kCarrier | kOutputEmpty), kCarrier | kOutputEmpty);
}

TEST(LineDriver, LoweringDtrShutsAHandedOverSocketDown) {
  Line line;
  line.Send("bye");
  line.driver->SetDtr(0, false);
  EXPECT_EQ(line.driver->Status(0) & kCarrier, 0);
  EXPECT_TRUE(line_test::SeesEndOfInput(line.caller.get()));
  EXPECT_GE(::fcntl(line.driver_end.get(), F_GETFD), 0);  // shut down, not closed: the BBS's own
  EXPECT_FALSE(line.driver->InheritableFd());
}

TEST(LineDriver, DeinitSendsTheRestAndKeepsTheCaller) {
  Line line;
  line.Send("rest");
  line.driver->Deinit(0);
  EXPECT_EQ(ReadFor(line.caller.get(), "rest"), "rest");
  EXPECT_FALSE(line.driver->InheritableFd());
  EXPECT_EQ(line.driver->Init(0), SerialDriver::kSignature);
  EXPECT_NE(line.Poll() & kCarrier, 0);
  line.Send("again");
  line.driver->Flush();
  EXPECT_EQ(ReadFor(line.caller.get(), "again"), "again");
}

// A run handed over at once reaches the caller in the same writes, byte for byte, as the
// same bytes transmitted one at a time, whatever the line's options make of them.
struct RunCase {
  bool telnet;
  bool utf8;
};

class TransmitRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(TransmitRun, WritesWhatTransmitsOneByOneWould) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text.push_back(static_cast<char>(i % 7 == 0 ? 0xFF : i % 5 == 0 ? 0xB3 : 'a' + i % 26));
  std::vector<std::string> writes[2];
  for (int way = 0; way < 2; ++way) {
    Line line(SOCK_SEQPACKET, Patient(), GetParam().telnet, GetParam().utf8);
    line.Poll();
    TakeMessage(line.caller.get());  // the telnet offers of a listening line, if any
    if (way == 0) {
      line.Send(text);
    } else {
      line.driver->TransmitRun(0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    line.driver->Flush();
    for (std::string m = TakeMessage(line.caller.get()); !m.empty(); m = TakeMessage(line.caller.get())) {
      writes[way].push_back(m);
    }
  }
  EXPECT_GT(writes[0].size(), 2u);
  EXPECT_EQ(writes[1], writes[0]);
}

INSTANTIATE_TEST_SUITE_P(Options, TransmitRun,
                         ::testing::Values(RunCase{false, false}, RunCase{true, false}, RunCase{false, true},
                                           RunCase{true, true}),
                         [](const auto& p) {
                           return std::string(p.param.telnet ? "Telnet" : "Raw") + (p.param.utf8 ? "Utf8" : "Cp437");
                         });

// Long output on a plain line goes in writes that double from one page to 64 KiB; once it
// has gone before a rest, the next output starts from one page again.
TEST(LineDriver, LongOutputGrowsItsWritesAndARestStartsThemAfresh) {
  Line line(SOCK_SEQPACKET, Patient(), false, false);
  line.Poll();
  const std::string text(140'000, 'x');  // within the socket pair's buffer
  std::vector<std::size_t> sizes;
  for (int round = 0; round < 2; ++round) {
    line.driver->TransmitRun(0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    line.driver->Flush();
    for (std::string m = TakeMessage(line.caller.get()); !m.empty(); m = TakeMessage(line.caller.get())) {
      sizes.push_back(m.size());
    }
  }
  const std::vector<std::size_t> one = {4096, 8192, 16384, 32768, 65536, 13024};
  std::vector<std::size_t> both = one;
  both.insert(both.end(), one.begin(), one.end());
  EXPECT_EQ(sizes, both);
}

// A rest gives the transmit buffer's pages back, after long output and after a few bytes,
// so a node waiting for a key holds none of them; output after it arrives whole.
TEST(LineDriver, ARestLeavesNoPageOfTheBufferInMemory) {
  Line line(SOCK_STREAM, Patient(), false, false);
  line.Poll();
  for (const std::size_t length : {std::size_t{100'000}, std::size_t{5}}) {
    const std::string text(length, 'z');
    line.driver->TransmitRun(0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    EXPECT_GT(line.driver->BufferBytesInMemory(), 0u);
    line.driver->Flush();
    EXPECT_EQ(line.driver->BufferBytesInMemory(), 0u) << length;
    EXPECT_EQ(ReadFor(line.caller.get(), text), text);
  }
}

TEST(LineDriver, SpeaksTelnetAndUtf8OnTheWire) {
  Line line(SOCK_STREAM, Looking(), true, true);
  line.Send("\xfe\xff" "a");
  line.driver->Flush();
  EXPECT_EQ(ReadFor(line.caller.get(), "a"), "\xe2\x96\xa0\xc2\xa0" "a");
  ASSERT_EQ(::write(line.caller.get(), "\xff\xfd\x18\xc3\xa4\r\0", 7), 7);  // DO TTYPE, "ä", Enter
  EXPECT_EQ(line.ReceiveAll(), "\x84\r");
  EXPECT_EQ(ReadFor(line.caller.get(), "\xff\xfc\x18"), "\xff\xfc\x18");  // WONT TTYPE
}

TEST(LineDriver, ATelnetLineDoublesIac) {
  Line line(SOCK_STREAM, Looking(), true, false);
  line.Send("\xff");
  line.driver->Flush();
  EXPECT_EQ(ReadFor(line.caller.get(), "\xff\xff"), "\xff\xff");
}

TEST(LineDriver, ADescriptorThatIsNotOpenCannotBeInitialised) {
  std::string reported;
  LineDriver::Options options;
  options.report = [&](std::string_view text) { reported += text; };
  Fd closed(::dup(0));
  const int number = closed.get();
  closed.Reset();
  LineDriver driver(FdLine(number), options);
  EXPECT_EQ(driver.Init(0), 0);
  EXPECT_EQ(reported.rfind("KOVI_LINE: fd:" + std::to_string(number) + ": ", 0), 0u) << reported;
  EXPECT_EQ(driver.Status(0) & kCarrier, 0);
}

}  // namespace
