// A large ANSI display file through the real door, against the line's limit. The door's
// introduction screen is replaced by an ANSI file (text in changing colours, cursor
// moves, line ends) of each size asked for (by default 1 MiB and 16 MiB); a caller on a
// loopback TCP connection reads until the file's last byte, then hangs up. Three programs
// send it, each started the same way (posix_spawn on a sample BBS, the line named by
// KOVI_LINE=tcp:...) and read by the same caller code:
//
// - norvel, which shows its screens with a hot-key set (" "), so that the kit looks for a
//   key while the file goes out;
// - bench_display_door (bench/display_door), the same file through the kit's display
//   file call with no hot keys;
// - the line's limit: this program started once more as a plain writer, which reads the
//   same file and writes it to the same kind of socket 64 KiB at a time.
//
// For each, printed: the wall time from just before posix_spawn to the caller's reading
// the file's last byte (and that of a run whose screen is the file's last line alone);
// the file's rate beyond the start-up (its bytes over the difference of the two); the
// processor time a byte of the file (user and system of the ended process, less that of
// the run of the last line alone); and door/limit, each door's wall and processor time
// over the limit's of the same runs. The runs go in turn (limit, a
// door, limit, the other door, and so again), the medians are taken over them. Then each
// door's system calls per KiB of the file (all of them, counted by strace in one more
// pair of runs of each door, when strace is there).
//
// Targets: at most 5 ns of processor time a byte without hot keys and 6 ns with them.
//
// Placement: this program, the caller it holds, every door and the plain writer run on
// one processor, the one this program starts on (printed). Left to the system, a door
// and its caller run at once on two processors; the door then never waits on the caller,
// and its processor time for the same 16 MiB file went from 72 to 122 ms from run to run
// (68 to 79 ms on one processor, where the two take turns: the door writes until the
// socket is full, the caller reads it empty). The limit's writer is placed alike, so
// door/limit compares the same thing. --unpinned leaves the placement to the system. What
// spread is left is the machine's: on a virtual machine a processor's speed at work that
// misses its first caches can change by half from one processor to another and from
// second to second, which nothing inside can see, so compare figures from runs in turn.
//
// Usage: bench_display_file [--unpinned] [path-to-norvel [runs [MiB...]]]
//   (defaults: the norvel of this build, also for an empty path; 5 runs; 1 and 16 MiB.
//   bench_display_door is the one beside this program)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ansi_screen.h"
#include "bench/door_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kLastLine = "\x1b[0m-- the last line of the display file --\r\n";
// Set in the environment of this program started as the line's plain writer.
constexpr const char* kWriterVariable = "NORVEL_BENCH_LINE_WRITER";
constexpr std::size_t kWriterPiece = 64 * 1024;

// The plain writer: started in the sample BBS's system directory as a door is, it reads
// the door's introduction screen, connects to the line KOVI_LINE names (tcp:HOST:PORT)
// with TCP_NODELAY as the door's line has it, writes the file 64 KiB at a time and waits
// for the caller to hang up.
int WriteLikeTheLine() {
  const char* line = std::getenv("KOVI_LINE");
  const char* port = line != nullptr ? std::strrchr(line, ':') : nullptr;
  if (port == nullptr) return 2;
  // Read whole, so that the writer's time is the line's.
  std::ifstream in("../DOOR/norvel.ans", std::ios::binary | std::ios::ate);
  std::string file(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0).read(file.data(), static_cast<std::streamsize>(file.size()));
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(std::atoi(port + 1)));
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 2;
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  for (std::size_t at = 0; at < file.size();) {
    ssize_t n = write(fd, file.data() + at, std::min(kWriterPiece, file.size() - at));
    if (n <= 0) return 2;
    at += static_cast<std::size_t>(n);
  }
  char buf[256];
  while (read(fd, buf, sizeof buf) > 0) {
  }
  return 0;
}

// A display file written once and linked into each run's BBS as the introduction screen,
// so that the runs do not write it again and again. It is on disk before the first run,
// so that no run shares the processor with the file's writing back (the first runs
// after a fresh write took 3 ms more of a 1 MiB file's 7 than the later ones).
class Screen {
 public:
  explicit Screen(const std::string& text)
      : path_(kovi::testing::FreshPath("norvel-bench-screen-")), bytes_(text.size()) {
    std::ofstream(path_, std::ios::binary) << text;
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) fsync(fd), close(fd);
  }
  ~Screen() { bench::fs::remove(path_); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void LinkAs(const bench::fs::path& name) const {
    bench::fs::remove(name);
    bench::fs::create_hard_link(path_, name);
  }
  double Bytes() const { return static_cast<double>(bytes_); }

 private:
  bench::fs::path path_;
  std::size_t bytes_;
};

struct Run {
  double wall_ms = 0;  // spawn to the file's last byte
  double cpu_ms = 0;   // user and system of the ended process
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

// Reads until `text` has come, as cheaply as the caller can: large reads, each searched
// once (with the end of the one before, for a text split between two), so that the
// caller is not what limits the line.
bool ReadUntil(int fd, const std::string& text, int timeout_ms) {
  std::vector<char> buf(256 * 1024);
  std::string seam;  // the last bytes read, fewer than the text
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    ssize_t got = read(fd, buf.data(), buf.size());
    if (got <= 0) return false;
    const auto n = static_cast<std::size_t>(got);
    seam.append(buf.data(), std::min(n, text.size() - 1));
    if (seam.find(text) != std::string::npos) return true;
    if (memmem(buf.data(), n, text.data(), text.size()) != nullptr) return true;
    if (n >= text.size() - 1) seam.assign(buf.data() + n - (text.size() - 1), text.size() - 1);
    if (seam.size() > text.size() - 1) seam.erase(0, seam.size() - (text.size() - 1));
  }
}

// One program sending the file, as a door on a fresh sample BBS: the program, the
// environment it gets besides its line, and its name for the figures.
struct Sender {
  std::string name;
  bench::fs::path program;
  std::vector<std::string> env;
};

Run ShowOnce(const Sender& sender, const Screen& screen, std::vector<std::string> wrapper = {}) {
  Run run;
  const auto [server, port] = bench::ListenOnLoopback();

  bench::DoorFixture bbs(sender.program, 38400);
  screen.LinkAs(bbs.DoorDir() / "norvel.ans");
  std::vector<std::string> env = sender.env;
  env.push_back("KOVI_CONSOLE=none");
  env.push_back("KOVI_LINE=tcp:127.0.0.1:" + std::to_string(port));
  const auto start = Clock::now();
  pid_t pid = bbs.Start(std::move(env), -1, std::move(wrapper));
  pollfd p{server, POLLIN, 0};
  if (pid < 0 || poll(&p, 1, 10000) != 1) {
    if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    close(server);
    return run;
  }
  int caller = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
  run.ok = ReadUntil(caller, kLastLine, 10000);
  run.wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  close(caller);  // the caller hangs up; the door ends on the lost carrier
  close(server);
  int status = 0;
  rusage usage{};
  for (int waited = 0; wait4(pid, &status, WNOHANG, &usage) == 0; ++waited) {
    if (waited == 5000) {
      std::fprintf(stderr, "%s did not end on the caller's hang-up\n", sender.name.c_str());
      run.ok = false;
      kill(pid, SIGTERM);
    }
    usleep(1000);
  }
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The runs of one sender: the file's and the last line's alone.
struct Runs {
  std::vector<double> wall, wall_base, cpu, cpu_base;

  bool Add(const Sender& sender, const Screen& last_line, const Screen& file) {
    Run base = ShowOnce(sender, last_line);
    Run full = ShowOnce(sender, file);
    if (!base.ok || !full.ok) {
      std::fprintf(stderr, "%s did not send the display file\n", sender.name.c_str());
      return false;
    }
    wall.push_back(full.wall_ms);
    wall_base.push_back(base.wall_ms);
    cpu.push_back(full.cpu_ms);
    cpu_base.push_back(base.cpu_ms);
    return true;
  }
  double CpuNsPerByte(double bytes) const { return (Median(cpu) - Median(cpu_base)) * 1e6 / bytes; }
  // The line's rate for the file beyond the start-up and the last line.
  double MegabytesPerSecond(double bytes) const { return bytes / (Median(wall) - Median(wall_base)) / 1e3; }
};

void PrintRow(const char* what, const Runs& r, double bytes, const Runs* limit) {
  std::printf("  %-34s %8.2f ms (%6.2f alone) %8.0f MB/s %8.2f ns", what, Median(r.wall), Median(r.wall_base),
              r.MegabytesPerSecond(bytes), r.CpuNsPerByte(bytes));
  if (limit != nullptr) {
    std::printf("   wall %5.1fx  processor %5.1fx", Median(r.wall) / Median(limit->wall),
                r.CpuNsPerByte(bytes) / limit->CpuNsPerByte(bytes));
  }
  std::printf("\n");
}

bool HasStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// System calls a KiB of the file, from strace's count over a run of the file less one of
// the last line alone.
void PrintSystemCalls(const Sender& sender, const Screen& last_line, const Screen& file) {
  const std::string summary =
      (bench::fs::temp_directory_path() / ("norvel-bench-strace-" + std::to_string(getpid()))).string();
  const std::vector<std::string> strace = {"strace", "-f", "-c", "-o", summary};
  ShowOnce(sender, last_line, strace);
  const long long base_calls = SummaryCalls(summary);
  ShowOnce(sender, file, strace);
  const long long calls = SummaryCalls(summary);
  bench::fs::remove(summary);
  std::printf("  %-34s %6.3f system calls per KiB (%lld in all, %lld for the last line alone)\n",
              (sender.name + ":").c_str(), static_cast<double>(calls - base_calls) * 1024 / file.Bytes(),
              calls, base_calls);
}

}  // namespace

// Keeps this program, and so every program it starts, on the processor it runs on now;
// returns that processor, or -1 when it could not.
int PinToThisProcessor() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return -1;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0 ? cpu : -1;
}

int main(int argc, char** argv) {
  if (std::getenv(kWriterVariable) != nullptr) return WriteLikeTheLine();
  const bool unpinned = argc > 1 && std::strcmp(argv[1], "--unpinned") == 0;
  if (unpinned) --argc, ++argv;
  const int cpu = unpinned ? -1 : PinToThisProcessor();
  const bench::fs::path self = bench::fs::read_symlink("/proc/self/exe");
  const Sender norvel{"norvel, hot keys \" \"", argc > 1 && *argv[1] != '\0' ? bench::fs::path(argv[1]) : bench::DefaultDoor(), {}};
  const Sender plain{"bench_display_door, no hot keys", self.parent_path() / "bench_display_door", {}};
  const Sender limit{"line limit, 64 KiB writes", self, {std::string(kWriterVariable) + "=1"}};
  const int runs = argc > 2 ? std::max(1, std::stoi(argv[2])) : 5;
  std::vector<int> sizes_mib;
  for (int i = 3; i < argc; ++i) sizes_mib.push_back(std::stoi(argv[i]));
  if (sizes_mib.empty()) sizes_mib = {1, 16};

  std::printf("doors: %s (hot keys \" \") and %s (no hot keys); the limit: %s as a plain writer\n",
              norvel.program.c_str(), plain.program.c_str(), self.c_str());
  if (cpu >= 0) {
    std::printf("placement: the caller, the doors and the plain writer all on processor %d\n", cpu);
  } else {
    std::printf("placement: %s, left to the system\n", unpinned ? "unpinned" : "pinning failed");
  }
  const Screen last_line(kLastLine);
  for (int mib : sizes_mib) {
    const Screen file(bench::AnsiScreen(static_cast<std::size_t>(mib) << 20) + kLastLine);
    const double bytes = file.Bytes();
    Runs with_keys, without_keys, line;
    bool ok = true;
    for (int i = 0; ok && i < runs; ++i) {
      ok = line.Add(limit, last_line, file) && with_keys.Add(norvel, last_line, file) &&
           line.Add(limit, last_line, file) && without_keys.Add(plain, last_line, file);
    }
    if (!ok) return 1;
    std::printf("\na %.0f KiB ANSI display file to a loopback TCP caller, median of %d runs (%d of the limit):\n",
                bytes / 1024, runs, 2 * runs);
    std::printf("  %-34s %27s %11s %11s   door/limit\n", "", "spawn to last byte", "file rate", "CPU a byte");
    PrintRow(limit.name.c_str(), line, bytes, nullptr);
    PrintRow(norvel.name.c_str(), with_keys, bytes, &line);
    PrintRow(plain.name.c_str(), without_keys, bytes, &line);
    if (!HasStrace()) {
      std::printf("  system calls: strace is not installed\n");
      continue;
    }
    PrintSystemCalls(norvel, last_line, file);
    PrintSystemCalls(plain, last_line, file);
  }
  return 0;
}
