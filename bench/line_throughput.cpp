// Output to a socket caller: the driver with its own transmit buffer (what the kit does
// for every character it sends: a status request, then transmit-with-wait) against one
// system call per byte.
//
// Usage: bench_line_throughput [megabytes]
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/real/line_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

// The caller reads everything until the connection closes.
std::thread Reader(int fd) {
  // The loop ends when read gives 0 or fails, so the thread finishes only after the other end of
  // the pair is shut down or closed.
  return std::thread([fd] {
    char buf[65536];
    while (read(fd, buf, sizeof buf) > 0) {
    }
  });
}

double DriverMegabytesPerSecond(std::size_t bytes) {
  int pair[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
  std::thread reader = Reader(pair[0]);
  platform::LineSetting setting;
  setting.backend = platform::LineSetting::Backend::Fd;
  setting.fd = pair[1];
  double seconds = 0;
  {
    // The inner scope destroys the driver before the descriptor it was given is closed below.
    platform::LineDriver driver(setting, {});
    driver.Init(0);
    auto start = Clock::now();
    for (std::size_t i = 0; i < bytes; ++i) {
      if ((driver.Status(0) & platform::SerialDriver::kCarrier) == 0) break;
      driver.Transmit(0, static_cast<std::uint8_t>('A' + i % 26));
    }
    // Flushing before the clock is read makes the time cover bytes still held in the driver's
    // buffer, not just the calls that put them there.
    driver.Flush();
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    driver.Deinit(0);
  }
  // The shutdown and close come before the join: the reader would otherwise stay blocked in read
  // and the join would never return.
  shutdown(pair[1], SHUT_RDWR);
  close(pair[1]);
  reader.join();
  close(pair[0]);
  // Megabytes are decimal: 8,000,000 bytes in 0.5 seconds give 16.0 MB/s.
  return static_cast<double>(bytes) / seconds / 1e6;
}

double ByteWritesMegabytesPerSecond(std::size_t bytes) {
  int pair[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
  std::thread reader = Reader(pair[0]);
  auto start = Clock::now();
  for (std::size_t i = 0; i < bytes; ++i) {
    char c = static_cast<char>('A' + i % 26);
    // MSG_NOSIGNAL turns a closed peer into a failed send, which ends the loop, where SIGPIPE
    // would end the whole benchmark.
    if (send(pair[1], &c, 1, MSG_NOSIGNAL) != 1) break;
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  shutdown(pair[1], SHUT_RDWR);
  close(pair[1]);
  reader.join();
  close(pair[0]);
  return static_cast<double>(bytes) / seconds / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 8;
  std::size_t bytes = megabytes * 1000 * 1000;
  std::printf("output to a socket caller, %zu MB:\n", megabytes);
  std::printf("  driver with its transmit buffer: %.1f MB/s\n", DriverMegabytesPerSecond(bytes));
  std::printf("  one system call per byte:        %.1f MB/s\n", ByteWritesMegabytesPerSecond(bytes));
  return 0;
}
