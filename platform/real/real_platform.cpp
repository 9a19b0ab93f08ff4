// RealPlatform: creation from the environment, the local console and its keys, the
// environment.
#include "platform/real/real_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/real/clock.h"
#include "platform/real/fd_io.h"
#include "platform/real/program_path.h"
#include "platform/real/settings_door32.h"

namespace platform {

namespace {

std::optional<std::string> EnvValue(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Read into a string that grows until the path fits: a PATH_MAX buffer on the stack, filled
// with zeros first, would make the deepest stack of the whole session at the very start.
std::optional<std::string> CurrentDirectory() {
  std::string path(256, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    path.resize(path.size() * 2);
  }
  path.resize(std::strlen(path.c_str()));
  return path;
}

// Standard input gives local keys only when it is the very terminal the console is shown
// on; a file, a pipe, /dev/null or another terminal never does.
bool StdinIsConsoleTerminal() {
  struct stat in {}, out {};
  if (::isatty(STDIN_FILENO) == 0 || ::fstat(STDIN_FILENO, &in) != 0 ||
      ::fstat(STDOUT_FILENO, &out) != 0) {
    return false;
  }
  return in.st_rdev == out.st_rdev;
}

}  // namespace

std::variant<std::unique_ptr<RealPlatform>, StartRefusal> RealPlatform::Create(int argc, char** argv,
                                                                                std::string_view program) {
  // The time zone is read before anything is allocated: the C library reads it through a
  // stdio buffer of a page, which would otherwise be taken at the top of a heap already
  // holding the platform and then freed, leaving one more page touched for good. A door's
  // program has read it earlier still (start_signals_preinit.cpp); then this finds it read.
  ::tzset();
  const auto cwd = CurrentDirectory();
  if (!cwd) return std::string("The current directory cannot be read: ") + std::strerror(errno);
  auto settings = ReadSettings(EnvValue, ::isatty(STDOUT_FILENO) != 0, *cwd);
  if (auto* refusal = std::get_if<StartRefusal>(&settings)) return std::move(*refusal);
  // Checked before the platform opens any descriptor of its own, and before anything is
  // read from the line or written to it: a handle from DOOR32.SYS that is not the
  // caller's socket (a file, a pipe, a listening socket) is never used.
  LineSetting& line = std::get<Settings>(settings).line;
  if (auto refusal = CheckDoor32Socket(line)) return StartRefusal(std::move(*refusal), true);
  if (line.backend == LineSetting::Backend::Fd) line.not_inherited = ::fcntl(line.fd, F_GETFD) < 0;
  const std::string_view argv0 = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  auto platform = std::make_unique<RealPlatform>(Key{}, std::get<Settings>(settings), *cwd,
                                                 ProgramPathFromArgv0(argv0, *cwd, EnvValue("PATH")), program);
  if (platform->signal_fd_ < 0) {
    return std::string("SIGTERM, SIGHUP and SIGINT cannot be received through a signalfd");
  }
  if (platform->settings_.console == ConsoleKind::Tty && !platform->terminal_) {
    return std::string("KOVI_CONSOLE: the terminal cannot be put into raw mode");
  }
  if (platform->settings_.console == ConsoleKind::Socket) {
    auto server = ConsoleServer::Open(platform->settings_.console_socket);
    if (auto* error = std::get_if<std::string>(&server)) return std::move(*error);
    if (auto* taken = std::get_if<ConsolePathTaken>(&server)) {
      // The caller's session goes on as with no console; the sysop learns why.
      platform->Diagnostic(taken->reason + "\r\n  the door runs without a console (KOVI_CONSOLE=socket:" +
                           platform->settings_.console_socket + ")\r\n");
      platform->set_up_reports_.push_back(std::move(taken->reason));
    } else {
      platform->server_ = std::move(std::get<std::unique_ptr<ConsoleServer>>(server));
    }
  }
  return platform;
}

RealPlatform::RealPlatform(Key, const Settings& settings, std::string cwd, std::string program_path,
                           std::string_view program)
    : settings_(settings),
      files_(std::move(cwd), EnvValue),
      program_path_(std::move(program_path)),
      diagnostic_lines_(std::string(program)) {
  BlockSignals();
  if (settings_.console == ConsoleKind::Tty) {
    terminal_ = TerminalMode::Enter(STDOUT_FILENO);
    if (terminal_) WatchResize();
    const bool line_on_stdin = settings_.line.backend == LineSetting::Backend::Fd && settings_.line.fd == 0;
    if (terminal_ && !line_on_stdin && StdinIsConsoleTerminal()) key_fd_ = STDIN_FILENO;
  }
  if (settings_.line.backend != LineSetting::Backend::None) {
    LineDriver::Options options;
    options.wake_fd = signal_fd_;  // a signal from the BBS ends every wait on the caller
    options.report = [this](std::string_view text) { Diagnostic(text); };
    line_ = std::make_unique<LineDriver>(settings_.line, std::move(options));
  }
}

RealPlatform::~RealPlatform() {
  line_.reset();
  Present();
  terminal_.reset();
  // The terminal shows its own screen again: what was held back for it stays there.
  WriteAll(STDERR_FILENO, held_diagnostics_);
  RestoreSignals();
}

void RealPlatform::EndProcess(int exit_code) {
  // What the destructor hands back, and the console socket, whose path would be left
  // behind; files, locks and descriptors go with the process.
  line_.reset();
  Present();
  terminal_.reset();
  server_.reset();
  WriteAll(STDERR_FILENO, held_diagnostics_);
  RestoreSignals();
  std::fflush(nullptr);
  ::_exit(exit_code);
}

void RealPlatform::Present() {
  if (terminal_ && !terminal_->Suspended()) {
    if (!renderer_) renderer_ = std::make_unique<TerminalRenderer>();
    renderer_->Present(STDOUT_FILENO, grid_, !cursor_hidden_);
  }
  if (server_) server_->Present(grid_, !cursor_hidden_, grid_.TakeBells());
}

void RealPlatform::SetCursorShape(std::uint8_t start, std::uint8_t) {
  cursor_hidden_ = (start & 0x20) != 0;
}

void RealPlatform::Diagnostic(std::string_view line) {
  // Written now, standard error would land on the terminal's alternate screen, drawn over
  // by the console and gone when the door ends: it waits until the terminal is back. A
  // log receives it at once.
  if (terminal_ && ::isatty(STDERR_FILENO) != 0) {
    if (held_diagnostics_.size() < kHeldDiagnosticsLimit) held_diagnostics_ += diagnostic_lines_.Take(line);
    return;
  }
  WriteAll(STDERR_FILENO, diagnostic_lines_.Take(line));
}

void RealPlatform::ReadTerminal() {
  while (key_fd_ >= 0) {
    pollfd p{key_fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return;
    if ((p.revents & POLLIN) == 0) {
      key_fd_ = -1;  // the terminal hung up: no key can come any more
      return;
    }
    std::array<char, 256> buffer{};
    const ssize_t n = ::read(key_fd_, buffer.data(), buffer.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      key_fd_ = -1;
      return;
    }
    decoder_.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    last_key_byte_ms_ = MonotonicMs();
  }
}

void RealPlatform::FlushStaleEscape() {
  if (decoder_.Pending() &&
      MonotonicMs() - last_key_byte_ms_ >= TerminalKeyDecoder::kEscapeTimeoutMs) {
    decoder_.Timeout();
  }
}

bool RealPlatform::KeyPressed() {
  ReadTerminal();
  FlushStaleEscape();
  // The viewer's keys are taken only as fast as the door reads them: the rest wait in
  // its socket, not here.
  if (server_) {
    server_->Poll();
    if (viewer_keys_.empty()) viewer_keys_ = server_->TakeKeys();
  }
  return decoder_.HasKey() || !viewer_keys_.empty();
}

std::uint8_t RealPlatform::ReadKey() {
  for (;;) {
    if (KeyPressed()) {
      if (decoder_.HasKey()) return decoder_.TakeKey();
      auto key = static_cast<std::uint8_t>(viewer_keys_.front());
      viewer_keys_.erase(0, 1);
      return key;
    }
    // Nobody can type, or a signal waits for the program's next poll: Escape, so that a
    // waiting reader comes back instead of blocking for ever.
    if (key_fd_ < 0 && !decoder_.Pending() && !server_) return 27;
    Present();
    if (PollInputs(decoder_.Pending() ? TerminalKeyDecoder::kEscapeTimeoutMs : -1, false)) return 27;
  }
}

std::optional<std::string> RealPlatform::GetEnv(std::string_view name) { return EnvValue(name); }

}  // namespace platform
