// The round trip from a caller's key to the redrawn lightbar: the real door with the
// caller on a loopback TCP connection; the caller presses cursor down and up in turn on
// the rules window and times each until the last byte of the redrawn bars has arrived.
//
// Target: median under 1 ms.
//
// Usage: bench_key_round_trip [path-to-norvel] [presses]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/door_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// The sample settings draw the bars with MENU_COLOR 3 on 0 and the highlight 15 on 1: a
// move ends with the background going back to black.
const std::string kMoveEnds = "\x1b[40m";

bool ReadUntil(int fd, std::string& got, const std::string& text, int timeout_ms) {
  while (got.find(text) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

void ReadUntilQuiet(int fd) {
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 500) <= 0 || read(fd, buf, sizeof buf) <= 0) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::fs::path door = argc > 1 ? bench::fs::path(argv[1]) : bench::DefaultDoor();
  int presses = argc > 2 ? std::stoi(argv[2]) : 200;

  int server = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(server, 1);
  socklen_t len = sizeof addr;
  getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);

  bench::DoorFixture bbs(door, 38400);
  pid_t pid = bbs.Start({"KOVI_CONSOLE=none", "KOVI_LINE=tcp:127.0.0.1:" + std::to_string(ntohs(addr.sin_port))});
  pollfd p{server, POLLIN, 0};
  if (pid < 0 || poll(&p, 1, 10000) != 1) {
    std::fprintf(stderr, "the door did not connect\n");
    return 1;
  }
  int caller = accept(server, nullptr, nullptr);
  int one = 1;
  setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ReadUntilQuiet(caller);

  std::vector<double> micros;
  for (int i = 0; i < presses; ++i) {
    std::string key = i % 2 == 0 ? "\x1b[B" : "\x1b[A";
    std::string got;
    auto start = Clock::now();
    if (write(caller, key.data(), key.size()) != static_cast<ssize_t>(key.size())) break;
    if (!ReadUntil(caller, got, kMoveEnds, 2000)) break;
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  close(caller);
  close(server);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (micros.empty()) {
    std::fprintf(stderr, "no answer from the door\n");
    return 1;
  }
  std::sort(micros.begin(), micros.end());
  std::printf("caller's key to redrawn lightbar over loopback TCP, %zu presses: median %.0f us, "
              "90th percentile %.0f us, worst %.0f us\n",
              micros.size(), micros[micros.size() / 2], micros[micros.size() * 9 / 10], micros.back());
  return 0;
}
