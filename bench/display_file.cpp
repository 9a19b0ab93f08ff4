// A large ANSI display file through the real door: the door's introduction screen is
// replaced by a 1 MiB ANSI file (text in changing colours, cursor moves, line ends), the
// caller on a loopback TCP connection reads it all, then hangs up. Printed: the wall time
// from the connection to the file's last byte, the door's processor time a byte of the
// file (user and system, from the ended process, less a run whose screen is the file's
// last line alone) and the door's system calls per KiB of the file (all of them, counted
// by strace in one more pair of runs, when strace is there).
//
// Target: at most 80 ns of processor time a byte.
//
// Usage: bench_display_file [path-to-norvel] [runs]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/door_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kLastLine = "\x1b[0m-- the last line of the display file --\r\n";

// About 1 MiB of a typical ANSI screen: words in changing colours, now and then a move
// right or a clear to the line end, lines of up to 79 characters.
std::string AnsiScreen(std::size_t size) {
  std::mt19937 random(1);
  std::string text = "\x1b[2J\x1b[H";
  static const char* const kWords[] = {"rules", "caller", "door", "the", "of", "BBS", "sysop", "node", "welcome", "and"};
  std::size_t column = 0;
  while (text.size() < size) {
    switch (random() % 8) {
      case 0: text += "\x1b[" + std::to_string(random() % 2) + ";" + std::to_string(30 + random() % 8) + "m"; break;
      case 1: text += "\x1b[" + std::to_string(40 + random() % 8) + "m"; break;
      case 2: text += "\x1b[" + std::to_string(1 + random() % 4) + "C"; column += 2; break;
      default: {
        std::string word = std::string(kWords[random() % 10]) + " ";
        text += word;
        column += word.size();
      }
    }
    if (column >= 70) {
      text += random() % 4 == 0 ? "\x1b[K\r\n" : "\r\n";
      column = 0;
    }
  }
  return text + kLastLine;
}

struct Run {
  double wall_ms = 0;
  double cpu_ms = 0;
  bool ok = false;
};

// The calls of strace's summary line "100.00 seconds usecs/call calls [errors] total".
long long SummaryCalls(const std::string& path) {
  std::ifstream in(path);
  long long calls = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 6 || line.substr(line.size() - 5) != "total") continue;
    std::istringstream fields(line);
    std::string percent, seconds, per_call;
    fields >> percent >> seconds >> per_call >> calls;
  }
  return calls;
}

bool ReadUntil(int fd, const std::string& text, int timeout_ms) {
  std::string tail;
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    tail.append(buf, static_cast<std::size_t>(n));
    if (tail.find(text) != std::string::npos) return true;
    if (tail.size() > text.size()) tail.erase(0, tail.size() - text.size());
  }
}

Run ShowOnce(const bench::fs::path& door, const std::string& screen, std::vector<std::string> wrapper = {}) {
  Run run;
  const auto [server, port] = bench::ListenOnLoopback();

  bench::DoorFixture bbs(door, 38400);
  std::ofstream(bbs.DoorDir() / "norvel.ans", std::ios::binary | std::ios::trunc) << screen;
  pid_t pid = bbs.Start({"KOVI_CONSOLE=none", "KOVI_LINE=tcp:127.0.0.1:" + std::to_string(port)}, -1,
                        std::move(wrapper));
  pollfd p{server, POLLIN, 0};
  if (pid < 0 || poll(&p, 1, 10000) != 1) {
    if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    close(server);
    return run;
  }
  int caller = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
  auto start = Clock::now();
  run.ok = ReadUntil(caller, kLastLine, 10000);
  run.wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  close(caller);  // the caller hangs up; the door ends on the lost carrier
  close(server);
  int status = 0;
  rusage usage{};
  for (int waited = 0; wait4(pid, &status, WNOHANG, &usage) == 0; ++waited) {
    if (waited == 500) kill(pid, SIGTERM);
    usleep(10000);
  }
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  bench::fs::path door = argc > 1 ? bench::fs::path(argv[1]) : bench::DefaultDoor();
  int runs = argc > 2 ? std::stoi(argv[2]) : 5;
  const std::string big = AnsiScreen(1 << 20);
  const double bytes = static_cast<double>(big.size());
  std::vector<double> wall, cpu_base, cpu_big;
  for (int i = 0; i < runs; ++i) {
    Run base = ShowOnce(door, kLastLine);
    Run full = ShowOnce(door, big);
    if (!base.ok || !full.ok) {
      std::fprintf(stderr, "the door did not show the display file\n");
      return 1;
    }
    wall.push_back(full.wall_ms - base.wall_ms);
    cpu_base.push_back(base.cpu_ms);
    cpu_big.push_back(full.cpu_ms);
  }
  double cpu_ms = Median(cpu_big) - Median(cpu_base);
  std::printf("a %.0f KiB ANSI display file through the real door to a loopback TCP caller, median of %d runs:\n",
              bytes / 1024, runs);
  std::printf("  wall %.1f ms (%.1f MB/s); processor time %.1f ms, %.0f ns a byte\n", Median(wall),
              bytes / Median(wall) / 1e3, cpu_ms, cpu_ms * 1e6 / bytes);
  std::printf("  (a door showing only the last line: %.1f ms processor time)\n", Median(cpu_base));
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    std::printf("  system calls: strace is not installed\n");
    return 0;
  }
  const std::string summary = (bench::fs::temp_directory_path() / ("norvel-bench-strace-" + std::to_string(getpid()))).string();
  const std::vector<std::string> strace = {"strace", "-f", "-c", "-o", summary};
  ShowOnce(door, kLastLine, strace);
  const long long base_calls = SummaryCalls(summary);
  ShowOnce(door, big, strace);
  const long long big_calls = SummaryCalls(summary);
  bench::fs::remove(summary);
  std::printf("  system calls: %.2f per KiB of the file (%lld in all, %lld for the last line alone)\n",
              static_cast<double>(big_calls - base_calls) * 1024 / bytes, big_calls, base_calls);
  return 0;
}
