// How much of the machine a door takes while it waits for a caller's key: the program
// is started on a small BBS, left alone at its first key wait for ten seconds, then
// stopped; its processor time and context switches are printed.
//
// Usage: bench_idle_cpu [path-to-norvel] [seconds]
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kit/session/config_ra.h"
#include "kit/session/exit_info.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

template <std::size_t N>
void WriteImage(const fs::path& path, const kovi::ByteImage<N>& image) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), N);
}

fs::path MakeBbs() {
  fs::path root = fs::temp_directory_path() / ("norvel-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(root / "RA");
  kovi::ConfigImageBytes config{};
  kovi::Set(config, kovi::config_ra::ConfigVersion, 0x200);
  kovi::Set(config, kovi::config_ra::SystemPathField, (root / "RA/").string());
  kovi::Set(config, kovi::config_ra::LogPath, (root / "RA/RA.LOG").string());
  WriteImage(root / "RA" / "CONFIG.RA", config);
  kovi::ExitInfoImage info{};
  kovi::Set(info, kovi::exit_info::UserName, "Idle Caller");
  kovi::Set(info, kovi::exit_info::TimeLimit, 60);
  WriteImage(root / "RA" / "EXITINFO.BBS", info);
  return root;
}

// Processor time (from the scheduler, in nanoseconds) and voluntary context switches of
// a running process, from /proc.
struct Sample {
  long long cpu_ns = 0;
  long switches = 0;
};

Sample SampleOf(pid_t pid) {
  Sample s;
  std::string dir = "/proc/" + std::to_string(pid);
  std::ifstream(dir + "/schedstat") >> s.cpu_ns;
  std::ifstream status(dir + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) s.switches = std::stol(line.substr(24));
  }
  return s;
}

std::string DefaultDoor() {
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "norvel").string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string door = argc > 1 ? argv[1] : DefaultDoor();
  int seconds = argc > 2 ? std::stoi(argv[2]) : 10;
  fs::path root = MakeBbs();

  std::vector<std::string> env_text = {"KOVI_CONSOLE=none", "HOME=/tmp"};
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<char*> args = {door.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, (root / "RA").c_str());
  pid_t pid = 0;
  if (posix_spawn(&pid, door.c_str(), &actions, nullptr, args.data(), env.data()) != 0) {
    std::fprintf(stderr, "cannot start %s\n", door.c_str());
    return 1;
  }
  // The start-up is not part of the wait: measure from one second in.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Sample start = SampleOf(pid);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  Sample end = SampleOf(pid);
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  fs::remove_all(root);

  double wait_ms = static_cast<double>(end.cpu_ns - start.cpu_ns) / 1e6;
  double total_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  std::printf("door waiting %d s for a key: %.3f ms processor time (%.5f %% of one core), "
              "%ld wake-ups; whole run including start-up and end: %.1f ms; exit code %d\n",
              seconds, wait_ms, wait_ms / (seconds * 10.0), end.switches - start.switches, total_ms,
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
