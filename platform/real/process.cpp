// Program execution with posix_spawn: no shell, no PATH search, exactly the descriptors
// asked for.
#include "platform/real/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/host/retry_eintr.h"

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

// Copies of the descriptors a program gets, numbered above every number they are given
// as in the program, so that putting one in place never overwrites another. Closed on
// every way out; close-on-exec, so that none of them reaches the program itself.
class SourceCopies {
 public:
  SourceCopies(std::span<const int> sources, int lowest) {
    for (int fd : sources) {
      const int copy = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
      ok_ = ok_ && (fd < 0 || copy >= 0);
      copies_.push_back(copy);
    }
  }
  ~SourceCopies() {
    for (int fd : copies_) {
      if (fd >= 0) ::close(fd);
    }
  }
  SourceCopies(const SourceCopies&) = delete;
  SourceCopies& operator=(const SourceCopies&) = delete;

  bool ok() const { return ok_; }
  int operator[](std::size_t i) const { return copies_[i]; }

 private:
  std::vector<int> copies_;
  bool ok_ = true;
};

// Spawn attributes and file actions, released on every way out.
class SpawnSetup {
 public:
  SpawnSetup(const std::string& directory, const ProgramStreams& streams) {
    attr_ok_ = ::posix_spawnattr_init(&attr_) == 0;
    actions_ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
    ok_ = attr_ok_ && actions_ok_ && ConfigureAttributes(!streams.terminal.empty()) &&
          ::posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str()) == 0;
  }
  ~SpawnSetup() {
    if (actions_ok_) ::posix_spawn_file_actions_destroy(&actions_);
    if (attr_ok_) ::posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The child's descriptor `target` is `source`.
  void Dup(int source, int target) { ok_ = ok_ && ::posix_spawn_file_actions_adddup2(&actions_, source, target) == 0; }
  // The child's group becomes the foreground of the terminal that is its descriptor `fd`.
  void Foreground(int fd) { ok_ = ok_ && ::posix_spawn_file_actions_addtcsetpgrp_np(&actions_, fd) == 0; }
  // The child opens `path` as descriptor `fd` (after it started its session, so that a
  // terminal becomes its controlling terminal unless `controlling` is false).
  void OpenTerminal(const std::string& path, int fd, bool controlling) {
    const int flags = controlling ? O_RDWR : O_RDWR | O_NOCTTY;
    ok_ = ok_ && ::posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(), flags, 0) == 0;
  }
  // Every descriptor from `first` on is closed in the child.
  void CloseFrom(int first) { ok_ = ok_ && ::posix_spawn_file_actions_addclosefrom_np(&actions_, first) == 0; }

  bool ok() const { return ok_; }
  const posix_spawnattr_t* attr() const { return &attr_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  // The child starts with nothing blocked and every signal at its default action, whatever
  // this program blocks, catches or ignores; on a terminal of its own, in a new session,
  // otherwise in a process group of its own: either way its process id names its group.
  bool ConfigureAttributes(bool new_session) {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    flags |= new_session ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP;
    return ::posix_spawnattr_setpgroup(&attr_, 0) == 0 && ::posix_spawnattr_setsigmask(&attr_, &none) == 0 &&
           ::posix_spawnattr_setsigdefault(&attr_, &all) == 0 && ::posix_spawnattr_setflags(&attr_, flags) == 0;
  }

  posix_spawnattr_t attr_{};
  posix_spawn_file_actions_t actions_{};
  bool attr_ok_ = false;
  bool actions_ok_ = false;
  bool ok_ = false;
};

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return kSignalExitBase + WTERMSIG(status);
  return -1;
}

StartedProgram Failed(int error) { return {std::nullopt, std::generic_category().message(error)}; }

StartedProgram Spawn(const std::string& native_program, std::vector<std::string> arguments,
                     char* const* environment, const std::string& directory,
                     const ProgramStreams& streams) {
  std::vector<int> sources{streams.input, streams.output, streams.error};
  sources.insert(sources.end(), streams.line.begin(), streams.line.end());
  const int first_free = kProgramLineFd + static_cast<int>(streams.line.size());
  const SourceCopies copies(sources, first_free);
  if (!copies.ok()) return Failed(errno);
  SpawnSetup setup(directory, streams);
  if (streams.terminal.empty()) {
    for (int fd = 0; fd < kProgramLineFd; ++fd) setup.Dup(copies[static_cast<std::size_t>(fd)], fd);
    if (streams.foreground) setup.Foreground(STDOUT_FILENO);
  } else if (streams.terminal_input) {
    setup.OpenTerminal(streams.terminal, 0, true);
    setup.Dup(0, 1);
    setup.Dup(0, 2);
  } else {
    setup.Dup(copies[0], 0);
    setup.OpenTerminal(streams.terminal, 1, false);
    setup.Dup(1, 2);
  }
  for (std::size_t i = 0; i < streams.line.size(); ++i) {
    if (copies[kProgramLineFd + i] < 0) return Failed(EBADF);
    setup.Dup(copies[kProgramLineFd + i], kProgramLineFd + static_cast<int>(i));
  }
  setup.CloseFrom(first_free);
  if (!setup.ok()) return {std::nullopt, "the program's descriptors cannot be set up"};
  std::vector<char*> argv = CArray(arguments);
  pid_t child = -1;
  if (const int error = ::posix_spawn(&child, native_program.c_str(), setup.actions(), setup.attr(),
                                      argv.data(), environment);
      error != 0) {
    return Failed(error);
  }
  return {child, {}};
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

StartedProgram StartProgram(const DosFileSystem& fs, std::string_view program, std::string_view parameters,
                            std::span<const std::string> environment, const ProgramStreams& streams) {
  if (program.empty()) return {std::nullopt, "no program named"};
  const std::optional<std::string> native = fs.Resolve(program);
  if (!native) return {std::nullopt, "its drive is not mapped"};
  // The child sees its own native path as its name, so that it can find itself.
  std::vector<std::string> arguments{*native};
  for (std::string& argument : SplitParameters(parameters)) arguments.push_back(std::move(argument));
  std::vector<std::string> entries(environment.begin(), environment.end());
  std::vector<char*> envp = CArray(entries);
  return Spawn(*native, std::move(arguments), envp.data(), fs.CurrentDir(), streams);
}

int WaitForProgram(pid_t child) {
  int status = 0;
  if (RetryOnEintr([&] { return ::waitpid(child, &status, 0); }) != child) {
    return -1;  // already reaped elsewhere (SIGCHLD ignored): the status is unknown
  }
  return ExitCode(status);
}

std::optional<int> ProgramEnded(pid_t child) {
  int status = 0;
  const pid_t got = RetryOnEintr([&] { return ::waitpid(child, &status, WNOHANG); });
  if (got == 0) return std::nullopt;
  return got == child ? ExitCode(status) : -1;
}

ExecResult RunProgram(const DosFileSystem& fs, std::string_view program,
                      std::string_view parameters) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  return RunProgram(fs, program, parameters, environment);
}

ExecResult RunProgram(const DosFileSystem& fs, std::string_view program,
                      std::string_view parameters, std::span<const std::string> environment) {
  const StartedProgram started = StartProgram(fs, program, parameters, environment, ProgramStreams{});
  if (!started.child) return {false, 0, started.failure};
  return ExecResult{true, WaitForProgram(*started.child), {}};
}

}  // namespace platform
