// How heavy a node is against a minimal C++ program (bench_minimal_line, built beside this
// benchmark: linked with the shared libstdc++ as the door is, it connects to the same kind
// of line the same way, writes one byte and waits for the hang-up). Both are started the
// same way with the caller on loopback TCP, alternately, in the same run. Printed:
//
// - private anonymous memory (the Anonymous line of /proc/PID/smaps_rollup) with the door
//   waiting for a key in the rules window, once after its own introduction screen and
//   once after an introduction screen of 16 MiB of ANSI; the minimal program's while it
//   waits for the hang-up. VmHWM beside it.
// - exec to the first byte: from just before posix_spawn to the caller's read of the
//   program's first byte.
// - the system calls each makes from its exec to its first write on the line, counted
//   by strace (when it is installed) in three more runs of each, the median taken. Under
//   strace the program runs slower, and the door sends what it has at a look for keys
//   once a clock step has gone by, so its first write may come earlier in the session
//   than in a run without strace: the count is of the calls strace sees before it.
//
// Targets: at most 220 kB of anonymous memory at both key waits; exec to the first byte
// within 1.15 times the minimal program's.
//
// Usage: bench_node_weight [path-to-norvel] [start-runs] [memory-runs]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ansi_screen.h"
#include "bench/door_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMemoryTargetKb = 220;
constexpr double kStartTargetRatio = 1.15;
// The door's banner, written after the introduction screen and before the rules window.
constexpr std::string_view kBanner = "NORVEL v1.0";
// Output quiet this long after the banner: the door waits for a key.
constexpr int kQuietMs = 300;

// A program started with the caller's end of its line.
struct Node {
  pid_t pid = -1;
  int caller = -1;
  double first_byte_ms = -1;
};

// Starts `program` with `env_text`, run by `wrapper` (looked up on PATH) when one is given.
pid_t SpawnPlain(const bench::fs::path& program, std::vector<std::string> env_text,
                 std::vector<std::string> wrapper = {}) {
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  wrapper.push_back(program.string());
  std::vector<char*> args;
  for (auto& a : wrapper) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Starts a program through `spawn` (given the line's setting) and takes its connection
// and first byte, timed from just before the spawn.
template <typename Spawn>
Node StartNode(Spawn spawn) {
  Node node;
  const auto [server, port] = bench::ListenOnLoopback();
  const std::string line = "KOVI_LINE=tcp:127.0.0.1:" + std::to_string(port);
  const auto start = Clock::now();
  node.pid = spawn(line);
  pollfd p{server, POLLIN, 0};
  if (node.pid > 0 && poll(&p, 1, 10000) == 1) {
    node.caller = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    pollfd c{node.caller, POLLIN, 0};
    char byte = 0;
    if (poll(&c, 1, 10000) == 1 && read(node.caller, &byte, 1) == 1) {
      node.first_byte_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
  }
  close(server);
  return node;
}

// Reads what the program sends until `text` went by (empty: at once) and the line has been
// quiet for a while.
bool ReadUntilQuiet(int fd, std::string_view text) {
  std::string tail;
  bool seen = text.empty();
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, seen ? kQuietMs : 20000);
    if (ready == 0) return seen;
    if (ready < 0) return false;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    if (!seen) {
      tail.append(buf, static_cast<std::size_t>(n));
      seen = tail.find(text) != std::string::npos;
      if (tail.size() > text.size()) tail.erase(0, tail.size() - text.size());
    }
  }
}

// A "Name:   N kB" line of a /proc file, in kB; -1 when it is not there.
double ProcKb(pid_t pid, const char* file, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + ":", 0) != 0) continue;
    std::istringstream fields(line.substr(name.size() + 1));
    double kb = -1;
    fields >> kb;
    return kb;
  }
  return -1;
}

struct Memory {
  double anonymous_kb = -1;
  double hwm_kb = -1;
};

Memory MemoryOf(pid_t pid) { return {ProcKb(pid, "smaps_rollup", "Anonymous"), ProcKb(pid, "status", "VmHWM")}; }

// The caller hangs up; the program ends on the lost carrier (or is told to).
void HangUp(Node& node) {
  if (node.caller >= 0) close(node.caller);
  if (node.pid <= 0) return;
  int status = 0;
  for (int waited = 0; waitpid(node.pid, &status, WNOHANG) == 0; ++waited) {
    if (waited == 500) kill(node.pid, SIGTERM);
    usleep(10000);
  }
}

bool HasStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// The first argument of a traced call ("sendto(5, ..." gives 5); -1 when there is none.
int FirstArgument(std::string_view call) {
  const std::size_t open = call.find('(');
  if (open == std::string_view::npos) return -1;
  int value = -1;
  std::from_chars(call.data() + open + 1, call.data() + call.size(), value);
  return value;
}

// The calls of an `strace -f -o` trace from the first exec to the first write on a
// socket, that write left out: a socket is what socket() gave, a write any call that
// sends. Lines that finish an unfinished call, and signal and exit lines, are not calls.
int CallsBeforeFirstWrite(const std::string& trace_path) {
  std::ifstream trace(trace_path);
  std::vector<int> sockets;
  int calls = 0;
  bool started = false;
  for (std::string line; std::getline(trace, line);) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    std::string_view call = std::string_view(line).substr(space + 1);
    while (!call.empty() && call.front() == ' ') call.remove_prefix(1);
    if (call.starts_with("<...") || call.starts_with("+++") || call.starts_with("---")) continue;
    if (!started && !call.starts_with("execve(")) continue;
    started = true;
    for (std::string_view send : {"write(", "sendto(", "send(", "writev(", "sendmsg("}) {
      if (call.starts_with(send) &&
          std::find(sockets.begin(), sockets.end(), FirstArgument(call)) != sockets.end()) {
        return calls;
      }
    }
    if (call.starts_with("socket(")) {
      const std::size_t equals = call.rfind("= ");
      if (equals != std::string_view::npos) sockets.push_back(std::atoi(std::string(call.substr(equals + 2)).c_str()));
    }
    ++calls;
  }
  return -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

class Bench {
 public:
  Bench(bench::fs::path door, bench::fs::path minimal) : door_(std::move(door)), minimal_(std::move(minimal)) {}

  Node StartDoor(bench::DoorFixture& bbs) {
    return StartNode([&](const std::string& line) { return bbs.Start({"KOVI_CONSOLE=none", line}); });
  }
  Node StartMinimal() {
    return StartNode([&](const std::string& line) { return SpawnPlain(minimal_, {"KOVI_CONSOLE=none", line}); });
  }

  // The door's memory at the rules window, after `screen` (empty: its own) as the
  // introduction screen.
  bool DoorMemory(const std::string& screen, Memory& memory) {
    bench::DoorFixture bbs(door_, 38400);
    if (!screen.empty()) {
      std::ofstream(bbs.DoorDir() / "norvel.ans", std::ios::binary | std::ios::trunc) << screen;
    }
    Node node = StartDoor(bbs);
    const bool ok = node.first_byte_ms >= 0 && ReadUntilQuiet(node.caller, kBanner);
    if (ok) memory = MemoryOf(node.pid);
    HangUp(node);
    return ok;
  }

  bool MinimalMemory(Memory& memory) {
    Node node = StartMinimal();
    const bool ok = node.first_byte_ms >= 0 && ReadUntilQuiet(node.caller, {});
    if (ok) memory = MemoryOf(node.pid);
    HangUp(node);
    return ok;
  }

  bool DoorStart(double& ms) {
    bench::DoorFixture bbs(door_, 38400);
    Node node = StartDoor(bbs);
    ms = node.first_byte_ms;
    HangUp(node);
    return ms >= 0;
  }

  bool MinimalStart(double& ms) {
    Node node = StartMinimal();
    ms = node.first_byte_ms;
    HangUp(node);
    return ms >= 0;
  }

  // The system calls before the first write on the line, of the door and of the minimal
  // program, each run once under strace; -1 for a program whose trace shows none.
  std::pair<int, int> CallsBeforeFirstByte() {
    const std::string trace =
        (bench::fs::temp_directory_path() / ("norvel-bench-calls-" + std::to_string(getpid()))).string();
    const std::vector<std::string> strace = {"strace", "-f", "-qq", "-o", trace};
    int door = -1, minimal = -1;
    {
      bench::DoorFixture bbs(door_, 38400);
      Node node = StartNode([&](const std::string& line) { return bbs.Start({"KOVI_CONSOLE=none", line}, -1, strace); });
      HangUp(node);
      door = CallsBeforeFirstWrite(trace);
    }
    Node node = StartNode([&](const std::string& line) { return SpawnPlain(minimal_, {"KOVI_CONSOLE=none", line}, strace); });
    HangUp(node);
    minimal = CallsBeforeFirstWrite(trace);
    bench::fs::remove(trace);
    return {door, minimal};
  }

 private:
  bench::fs::path door_;
  bench::fs::path minimal_;
};

void PrintMemory(const char* what, const std::vector<Memory>& runs) {
  std::vector<double> anonymous, hwm;
  for (const Memory& m : runs) anonymous.push_back(m.anonymous_kb), hwm.push_back(m.hwm_kb);
  std::printf("  %-46s %6.0f kB anonymous (VmHWM %6.0f kB)\n", what, Median(anonymous), Median(hwm));
}

}  // namespace

int main(int argc, char** argv) {
  const bench::fs::path door = argc > 1 ? bench::fs::path(argv[1]) : bench::DefaultDoor();
  const int start_runs = argc > 2 ? std::stoi(argv[2]) : 41;
  const int memory_runs = argc > 3 ? std::stoi(argv[3]) : 3;
  const bench::fs::path minimal = bench::fs::read_symlink("/proc/self/exe").parent_path() / "bench_minimal_line";
  Bench bench(door, minimal);
  const std::string big = bench::AnsiScreen(16u << 20) + "\x1b[0m\r\n";

  std::vector<Memory> door_rules, door_big, minimal_wait;
  for (int i = 0; i < memory_runs; ++i) {
    Memory rules, after_big, least;
    if (!bench.DoorMemory({}, rules) || !bench.MinimalMemory(least) || !bench.DoorMemory(big, after_big)) {
      std::fprintf(stderr, "a program did not come to its key wait\n");
      return 1;
    }
    door_rules.push_back(rules);
    door_big.push_back(after_big);
    minimal_wait.push_back(least);
  }
  std::vector<double> door_ms, minimal_ms;
  for (int i = 0; i < start_runs; ++i) {
    double d = 0, m = 0;
    if (!bench.DoorStart(d) || !bench.MinimalStart(m)) {
      std::fprintf(stderr, "a program sent nothing on its line\n");
      return 1;
    }
    door_ms.push_back(d);
    minimal_ms.push_back(m);
  }

  std::printf("a node against a minimal C++ program on a loopback TCP line, in the same run:\n");
  std::printf("memory, median of %d runs (target: at most %.0f kB anonymous at both key waits):\n", memory_runs,
              kMemoryTargetKb);
  PrintMemory("door at the rules screen", door_rules);
  PrintMemory("door at the rules screen after 16 MiB of ANSI", door_big);
  PrintMemory("minimal C++ program waiting for the hang-up", minimal_wait);
  const double door_start = Median(door_ms);
  const double minimal_start = Median(minimal_ms);
  std::printf("exec to the first byte, median of %d runs each, alternating (target: within %.2fx):\n", start_runs,
              kStartTargetRatio);
  std::printf("  door %.2f ms, minimal C++ program %.2f ms: %.2fx\n", door_start, minimal_start,
              door_start / minimal_start);
  if (!HasStrace()) {
    std::printf("system calls before the first byte: strace is not installed\n");
    return 0;
  }
  std::vector<double> door_calls, minimal_calls;
  for (int i = 0; i < 3; ++i) {
    const auto [d, m] = bench.CallsBeforeFirstByte();
    door_calls.push_back(d);
    minimal_calls.push_back(m);
  }
  std::printf("system calls from exec to the first write on the line, strace, median of 3 runs each:\n");
  std::printf("  door %.0f, minimal C++ program %.0f\n", Median(door_calls), Median(minimal_calls));
  return 0;
}
