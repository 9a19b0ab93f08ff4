// The platform on Linux: the console grid shown in the terminal (or kept in memory), keys
// from that terminal, the BIOS tick count from the local time of day, waiting with poll()
// on the terminal and a signalfd, DOS files through HostFileSystem, programs run without a
// shell, and the caller's line as configured by KOVI_LINE.
#pragma once

#include <signal.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/host/host_files.h"
#include "platform/platform.h"
#include "platform/real/clock.h"
#include "platform/real/console_server.h"
#include "platform/real/line_driver.h"
#include "platform/real/process.h"
#include "platform/real/settings.h"
#include "platform/real/diagnostic_lines.h"
#include "platform/real/terminal_keys.h"
#include "platform/real/terminal_mode.h"
#include "platform/real/terminal_renderer.h"

namespace platform {

class ProgramTerminal;
class ProgramWait;

class RealPlatform : public Platform {
  struct Key {
    explicit Key() = default;
  };

 public:
  // The platform for this process, from the environment's settings; argv[0] gives the
  // program's path, `program` the name its lines on standard error begin with. On a bad
  // setting, a file or descriptor it cannot use (or when the terminal or the signals
  // cannot be set up) the refusal to show instead.
  static std::variant<std::unique_ptr<RealPlatform>, StartRefusal> Create(int argc, char** argv,
                                                                          std::string_view program);

  RealPlatform(Key, const Settings& settings, std::string cwd, std::string program_path, std::string_view program);
  ~RealPlatform() override;
  RealPlatform(const RealPlatform&) = delete;
  RealPlatform& operator=(const RealPlatform&) = delete;

  const Settings& CurrentSettings() const { return settings_; }

  ConsoleGrid& Console() override { return grid_; }
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  void SetCursorShape(std::uint8_t start, std::uint8_t end) override;
  bool ConsoleShown() const override { return terminal_ != nullptr; }
  void Diagnostic(std::string_view line) override;
  bool CanEndProcess() const override { return true; }
  [[noreturn]] void EndProcess(int exit_code) override;
  std::vector<std::string> TakeSetUpReports() override { return std::exchange(set_up_reports_, {}); }
  std::uint8_t VideoMode() const override { return 3; }
  std::optional<std::uint16_t> DesqviewVideoBuffer(std::uint16_t) override { return std::nullopt; }
  std::span<std::uint8_t, ConsoleGrid::kBytes> VideoMemory(std::uint16_t) override {
    return grid_.Memory();
  }
  std::uint32_t TickCount() override;
  DateTime Now() override;
  void Sleep(unsigned milliseconds) override;
  void Wait(std::optional<std::uint32_t> wake_tick) override;
  void WaitUntilSent(unsigned limit_ms, bool keys_end_it) override;
  Signal TakeSignal() override;
  bool MayHaveNews() override;
  DosFileSystem& Files() override { return files_; }
  std::optional<std::string> GetEnv(std::string_view name) override;
  std::string ProgramPath() override { return program_path_; }
  ExecResult Execute(std::string_view program, std::string_view parameters,
                     const ExecOptions& options) override;
  // The line of KOVI_LINE; a driver that answers nothing when it is unset.
  SerialDriver& Driver() override {
    if (line_) return *line_;
    return no_driver_;
  }
  void SpeakerOff() override {}

 private:
  void Present();
  // Reads what the terminal has sent so far into the decoder, without waiting.
  void ReadTerminal();
  // A pending ESC whose sequence did not go on within the escape timeout is a key now.
  void FlushStaleEscape();
  // Milliseconds poll() may sleep: until `wake_tick`, or the escape timeout; -1 for ever.
  int WaitTimeout(std::optional<std::uint32_t> wake_tick);
  // Sleeps in poll() on the terminal and the signals (and, `with_line`, the caller's
  // line: data or a hang-up); true when a signal is waiting.
  bool PollInputs(int timeout_ms, bool with_line);
  // The environment of a program run by Execute that gets `line_fds` descriptors of the
  // caller's line.
  std::vector<std::string> ProgramEnvironment(std::size_t line_fds) const;
  ExecResult RunOnConsole(std::string_view program, std::string_view parameters,
                          const std::vector<std::string>& environment, ProgramStreams streams,
                          const ExecOptions& options);
  ExecResult RunOnViewerTerminal(std::string_view program, std::string_view parameters,
                                 const std::vector<std::string>& environment, ProgramStreams streams,
                                 const ExecOptions& options);
  // Waits for a started program, passing the BBS's signals on to it and watching the
  // caller's line; its exit status, and whether the caller went meanwhile. `pass_keys`:
  // the viewer's keys go to the program's terminal.
  ExecResult AwaitProgram(ProgramWait& wait, ProgramTerminal* terminal, const ExecOptions& options,
                          bool pass_keys);
  void BlockSignals();
  void RestoreSignals();
  // SIGWINCH through its own signalfd while the console is in this terminal, so that a
  // resized terminal is drawn again at once, even while the program rests.
  void WatchResize();
  void TakeResize();

  Settings settings_;
  ConsoleGrid grid_;
  HostFileSystem files_;
  NoSerialDriver no_driver_;
  std::unique_ptr<LineDriver> line_;  // when KOVI_LINE is set
  std::string program_path_;
  std::unique_ptr<TerminalMode> terminal_;
  std::unique_ptr<ConsoleServer> server_;  // KOVI_CONSOLE=socket:PATH
  std::string viewer_keys_;                // keys from the viewer, in PC form
  std::vector<std::string> set_up_reports_;  // for the BBS log
  // Reports in the form standard error gets them, and those held for it while it is the
  // terminal the console is drawn on.
  DiagnosticLines diagnostic_lines_;
  std::string held_diagnostics_;
  static constexpr std::size_t kHeldDiagnosticsLimit = 64 * 1024;
  // Made when the console is first drawn in a terminal: its copy of the screen is a page
  // of memory a door without one never needs.
  std::unique_ptr<TerminalRenderer> renderer_;
  TerminalKeyDecoder decoder_;
  LocalClock clock_;
  int key_fd_ = -1;  // the terminal keys come from; -1 when no key can arrive
  std::int64_t last_key_byte_ms_ = 0;
  bool cursor_hidden_ = false;
  // The signal descriptor read at once, whatever the last look was.
  Signal ReadSignal();
  int signal_fd_ = -1;
  Signal pending_signal_ = Signal::None;  // taken while a program ran, for TakeSignal
  int resize_fd_ = -1;
  static constexpr std::int64_t kSignalLookIntervalMs = 5;
  static constexpr std::int64_t kModemLookMs = 200;  // a serial line's DCD, while waiting
  // The longest pause between two looks at output the kernel still holds: the pauses
  // grow from a millisecond, as no descriptor event tells when a queue has emptied.
  static constexpr int kSentLookCapMs = 16;
  std::int64_t next_signal_look_ms_ = 0;  // TakeSignal reads the descriptor from then on
  std::int64_t news_ms_ = -1;             // the coarse clock when MayHaveNews last said true
  sigset_t saved_mask_{};
  struct sigaction saved_sigpipe_ {};
};

}  // namespace platform
