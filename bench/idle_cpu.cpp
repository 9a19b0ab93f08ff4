// How much of the machine a door takes while it waits for a caller's key: the program is
// started on a small BBS and left alone at its first key wait for ten seconds, once as a
// local session and once with a remote caller on a socket line; its processor time and
// wake-ups (voluntary context switches) during the wait are printed.
//
// Targets: under 0.05 % of one core, at most one wake-up a second.
//
// Usage: bench_idle_cpu [path-to-norvel] [seconds]
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "bench/door_fixture.h"

namespace {

// Processor time (from the scheduler, in nanoseconds; in clock ticks where the kernel
// keeps no scheduler statistics) and voluntary context switches of a running process,
// from /proc.
struct Sample {
  long long cpu_ns = 0;
  long switches = 0;
};

Sample SampleOf(pid_t pid) {
  Sample s;
  std::string dir = "/proc/" + std::to_string(pid);
  std::ifstream(dir + "/schedstat") >> s.cpu_ns;
  if (s.cpu_ns == 0) {
    // A kernel without scheduler statistics: user and system time from stat, in clock
    // ticks (fields 14 and 15, after the name in parentheses).
    std::ifstream stat(dir + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long user = 0, system = 0;
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    fields >> user >> system;
    s.cpu_ns = (user + system) * (1'000'000'000LL / sysconf(_SC_CLK_TCK));
  }
  std::ifstream status(dir + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) s.switches = std::stol(line.substr(24));
  }
  return s;
}

// Reads what the door sends, as a caller's terminal does, until it has been quiet for
// `quiet_ms` or the time is up.
void Read(int fd, int quiet_ms, std::chrono::steady_clock::time_point until) {
  char buf[4096];
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, quiet_ms) <= 0 || read(fd, buf, sizeof buf) <= 0) return;
  }
}

void Measure(const char* what, const bench::fs::path& door, int seconds, bool remote) {
  bench::DoorFixture bbs(door, remote ? 38400 : 0);
  int pair[2] = {-1, -1};
  if (remote) socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
  pid_t pid = remote ? bbs.Start({"KOVI_CONSOLE=none", "KOVI_LINE=fd:3"}, pair[1]) : bbs.Start({"KOVI_CONSOLE=none"});
  if (pid < 0) {
    std::fprintf(stderr, "cannot start %s\n", door.c_str());
    return;
  }
  if (remote) {
    close(pair[1]);
    Read(pair[0], 1500, std::chrono::steady_clock::now() + std::chrono::seconds(10));  // past the start-up
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(2));  // past the start-up
  }
  Sample start = SampleOf(pid);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  if (remote) {
    while (std::chrono::steady_clock::now() < until) Read(pair[0], 100, until);  // the caller keeps reading
  } else {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
  }
  Sample end = SampleOf(pid);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (remote) close(pair[0]);
  double ms = static_cast<double>(end.cpu_ns - start.cpu_ns) / 1e6;
  std::printf("%-28s waiting %d s for a key: %.3f ms processor time (%.5f %% of one core), "
              "%ld wake-ups; exit code %d\n",
              what, seconds, ms, ms / (seconds * 10.0), end.switches - start.switches,
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

}  // namespace

int main(int argc, char** argv) {
  bench::fs::path door = argc > 1 ? bench::fs::path(argv[1]) : bench::DefaultDoor();
  int seconds = argc > 2 ? std::stoi(argv[2]) : 10;
  Measure("local session:", door, seconds, false);
  Measure("remote caller on a socket:", door, seconds, true);
  return 0;
}
