// Program execution with posix_spawn: no shell, no PATH search, waits for the child.
#include "platform/real/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/retry_eintr.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::string_view kBlanks{" \t\0", 3};
constexpr int kSignalExitBase = 128;  // as shells report a child ended by a signal

// The null-terminated pointer array that exec takes; points into `strings`.
std::vector<char*> CArray(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Spawn attributes and file actions, released on every way out.
class SpawnSetup {
 public:
  explicit SpawnSetup(const std::string& directory) {
    attr_ok_ = ::posix_spawnattr_init(&attr_) == 0;
    actions_ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
    ok_ = attr_ok_ && actions_ok_ && ConfigureSignals() &&
          ::posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str()) == 0;
  }
  ~SpawnSetup() {
    if (actions_ok_) ::posix_spawn_file_actions_destroy(&actions_);
    if (attr_ok_) ::posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  bool ok() const { return ok_; }
  const posix_spawnattr_t* attr() const { return &attr_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  // The child starts with nothing blocked and every signal at its default action, whatever
  // this program blocks, catches or ignores.
  bool ConfigureSignals() {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    return ::posix_spawnattr_setsigmask(&attr_, &none) == 0 &&
           ::posix_spawnattr_setsigdefault(&attr_, &all) == 0 &&
           ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  }

  posix_spawnattr_t attr_{};
  posix_spawn_file_actions_t actions_{};
  bool attr_ok_ = false;
  bool actions_ok_ = false;
  bool ok_ = false;
};

int WaitForExit(pid_t child) {
  int status = 0;
  if (RetryOnEintr([&] { return ::waitpid(child, &status, 0); }) != child) {
    return -1;  // already reaped elsewhere (SIGCHLD ignored): the status is unknown
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return kSignalExitBase + WTERMSIG(status);
  return -1;
}

ExecResult Spawn(const std::string& native_program, std::vector<std::string> arguments,
                 char* const* environment, const std::string& directory) {
  const SpawnSetup setup(directory);
  if (!setup.ok()) return {};
  std::vector<char*> argv = CArray(arguments);
  pid_t child = -1;
  if (::posix_spawn(&child, native_program.c_str(), setup.actions(), setup.attr(), argv.data(),
                    environment) != 0) {
    return {};
  }
  return ExecResult{true, WaitForExit(child)};
}

ExecResult Run(const DosFileSystem& fs, std::string_view program, std::string_view parameters,
               char* const* environment) {
  if (program.empty()) return {};
  const std::optional<std::string> native = fs.Resolve(program);
  if (!native) return {};
  // The child sees its own native path as its name, so that it can find itself.
  std::vector<std::string> arguments{*native};
  for (std::string& argument : SplitParameters(parameters)) arguments.push_back(std::move(argument));
  return Spawn(*native, std::move(arguments), environment, fs.CurrentDir());
}

}  // namespace

std::vector<std::string> SplitParameters(std::string_view parameters) {
  std::vector<std::string> arguments;
  std::size_t start = parameters.find_first_not_of(kBlanks);
  while (start != std::string_view::npos) {
    const std::size_t end = parameters.find_first_of(kBlanks, start);
    arguments.emplace_back(parameters.substr(start, end - start));
    start = parameters.find_first_not_of(kBlanks, end);
  }
  return arguments;
}

ExecResult RunProgram(const DosFileSystem& fs, std::string_view program,
                      std::string_view parameters) {
  return Run(fs, program, parameters, environ);
}

ExecResult RunProgram(const DosFileSystem& fs, std::string_view program,
                      std::string_view parameters, std::span<const std::string> environment) {
  std::vector<std::string> entries(environment.begin(), environment.end());
  std::vector<char*> envp = CArray(entries);
  return Run(fs, program, parameters, envp.data());
}

}  // namespace platform
