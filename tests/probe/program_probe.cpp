// A program for the door to run in tests: it reports to the file named by PROBE_REPORT
// which descriptors it got (from /proc/self/fd), writes a marker on its standard output
// and error, and, once the file PROBE_REPORT.go exists, records what its standard input
// gives up to the first line end, or up to its end. Each of these waits gives up after a
// minute, so that a probe nobody finishes does not stay. Given the caller's line (in
// KOVI_LINE_FD, and KOVI_LINE_OUT_FD when output goes elsewhere), it writes a marker to
// the caller. A SIGTERM or SIGHUP it gets is recorded in the report; it then ends on the
// signal, or with PROBE_ON_SIGNAL=ignore carries on, as a program that will not be
// stopped politely (a handler that records and returns rather than SIG_IGN, so that the
// signal is still seen). With PROBE_STOP=tstp it stops itself with SIGTSTP once it has
// started, as Ctrl-Z on its terminal would, and notes when it runs again.
//
//   report lines: "run NAME", "pid N", "fd N TARGET" for each descriptor, "line IN OUT"
//                 when it was given the line, "env NAME=VALUE" for each KOVI_ variable
//                 it was given, "started", "continued" (after its own stop),
//                 "read BYTES" (what standard input gave, C escapes), "done";
//                 "signal N" whenever signal N arrives
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The longest the probe waits for the test: only a test that went wrong leaves it waiting.
constexpr std::chrono::minutes kPatience{1};

// The report's path for the signal handler, set once before the handler is installed.
const char* signal_report = nullptr;

// "signal N" appended to the report with the calls a handler may make. A handler set up
// to reset itself (the program ends on the signal) raises it again: the signal is
// blocked while the handler runs, so it is delivered, with its default action, on return.
void RecordSignal(int number) {
  char text[] = "signal NN\n";
  std::size_t n = 7;
  if (number >= 10) text[n++] = static_cast<char>('0' + number / 10 % 10);
  text[n++] = static_cast<char>('0' + number % 10);
  text[n++] = '\n';
  const int saved = errno;
  const int fd = ::open(signal_report, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, text, n);
    ::close(fd);
  }
  struct sigaction now {};
  if (::sigaction(number, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) ::raise(number);
  errno = saved;
}

void WatchSignals(const char* report, bool carry_on) {
  signal_report = report;
  struct sigaction action {};
  action.sa_handler = RecordSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | (carry_on ? 0 : SA_RESETHAND);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string KitVariables() {
  std::string out;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with("KOVI_")) out += std::string("env ") + *entry + "\n";
  }
  return out;
}

std::string Descriptors() {
  std::string out;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return "fd ? cannot list\n";
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == dirfd(dir)) continue;
    char target[512] = {};
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    out += std::string("fd ") + entry->d_name + " " + (n > 0 ? target : "?") + "\n";
  }
  closedir(dir);
  return out;
}

// What standard input gives up to the first line end (the test types one line after
// anything that must not arrive), or all it gives when it ends first.
std::string ReadInput() {
  std::string got;
  const auto until = Clock::now() + kPatience;
  for (auto now = Clock::now(); now < until && got.find_first_of("\r\n") == std::string::npos; now = Clock::now()) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;  // a signal recorded; the reading goes on
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

void Report(const std::string& path, const std::string& text) {
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* report = std::getenv("PROBE_REPORT");
  if (report == nullptr) return 2;
  const std::string name = argc > 1 ? argv[1] : "-";
  const char* on_signal = std::getenv("PROBE_ON_SIGNAL");
  WatchSignals(report, on_signal != nullptr && std::string(on_signal) == "ignore");
  std::string line;
  if (const char* in = std::getenv("KOVI_LINE_FD")) {
    const char* out = std::getenv("KOVI_LINE_OUT_FD");
    line = std::string("line ") + in + " " + (out != nullptr ? out : in) + "\n";
    const std::string marker = "LINE-MARKER";
    if (write(std::atoi(out != nullptr ? out : in), marker.data(), marker.size()) < 0) line += "line write failed\n";
  }
  Report(report, "run " + name + "\npid " + std::to_string(getpid()) + "\n" + Descriptors() + line + KitVariables() +
                     "started\n");
  if (const char* stop = std::getenv("PROBE_STOP"); stop != nullptr && std::string(stop) == "tstp") {
    ::raise(SIGTSTP);
    Report(report, "continued\n");
  }
  std::fputs("PROGRAM-MARKER-OUT\r\n", stdout);
  std::fflush(stdout);
  std::fputs("PROGRAM-MARKER-ERR\r\n", stderr);
  const std::string go = std::string(report) + ".go";
  for (auto give_up = Clock::now() + kPatience; !std::filesystem::exists(go) && Clock::now() < give_up;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Report(report, "read " + Escaped(ReadInput()) + "\ndone\n");
  std::filesystem::remove(go);
  return 0;
}
