// The simulated machine for tests: a clock that moves only when the program waits, local
// keys and outside events played from a script, the console as an inspectable grid, and
// real files under a test's own directory (or the files of a disk in memory). A session
// driven by it is deterministic.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/host_files.h"
#include "platform/platform.h"
#include "platform/sim/faulty_file_calls.h"
#include "platform/sim/memory_disk.h"
#include "platform/sim/memory_files.h"
#include "platform/sim/sim_line.h"

namespace platform {

// One step of a test script, played when the program waits and nothing is pending.
struct SimAction {
  enum class Kind : std::uint8_t { Pause, LocalKeys, Signal, CallerBytes, DropCarrier };
  Kind kind = Kind::Pause;
  unsigned delay_ms = 0;  // simulated time that passes before the step takes effect
  std::string bytes;      // LocalKeys: key bytes in PC form (an extended key is 0, scan code);
                          // CallerBytes: bytes arriving on the caller's line
  Signal signal = Signal::None;
};

class SimPlatform : public Platform {
 public:
  // `current_dir` is the directory the door is started in (a real directory).
  explicit SimPlatform(std::string current_dir);
  // The files are those of `disk`, which outlives the platform; `current_dir` is one of its
  // directories. No system call reaches the machine's own disk, and file faults do not
  // apply.
  SimPlatform(std::string current_dir, MemoryDisk& disk);
  ~SimPlatform() override;
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  // --- Set-up by the test.
  void SetEnv(std::string name, std::string value);
  void UnsetEnv(const std::string& name);
  void SetProgramPath(std::string path);
  // The wall clock at the start; it then moves only with Sleep and Wait.
  void SetDateTime(const DateTime& at);
  void SetVideoMode(std::uint8_t mode) { video_mode_ = mode; }
  void SetDesqviewBuffer(std::optional<std::uint16_t> segment) { desqview_ = segment; }
  void SetDriver(SerialDriver* driver) { driver_ = driver; }
  // Runs inside Execute, after the command is recorded: what the test lets the "program"
  // do (look at the files it was handed, change them; drop the caller's carrier, which
  // Execute then reports as a caller who hung up while the program ran).
  using ExecuteHook = std::function<void(std::string_view program, std::string_view parameters)>;
  void SetExecuteHook(ExecuteHook hook) { execute_hook_ = std::move(hook); }
  // From now on no program can be started, for the reason given; empty: they start again.
  void FailPrograms(std::string why) { program_failure_ = std::move(why); }
  // The simulated caller's line, on the simulated clock, as the driver that answers.
  SimLine& ConnectLine();
  SimLine& Line() { return line_; }
  // The system calls beneath the file services, which a test can make fail.
  FaultyFileCalls& FileFaults() { return file_calls_; }

  // Becomes what `other` is, as the program and the test see it: the clock, the script,
  // the keys and signals waiting, the console, the caller's line, the environment and
  // what was recorded. Both must run on the same disk in memory, which the caller puts
  // back itself. This platform stays the one the program's state record points to, so a
  // session saved on it (its state record and a platform copy) can be run again from
  // there.
  void TakeStateOf(const SimPlatform& other);

  // --- The script.
  void Script(SimAction action) { script_.push_back(std::move(action)); }
  void Pause(unsigned ms) { Script({SimAction::Kind::Pause, ms, {}, Signal::None}); }
  void Keys(std::string_view bytes, unsigned delay_ms = 0) {
    Script({SimAction::Kind::LocalKeys, delay_ms, std::string(bytes), Signal::None});
  }
  void RaiseSignal(Signal s, unsigned delay_ms = 0) {
    Script({SimAction::Kind::Signal, delay_ms, {}, s});
  }
  void CallerTypes(std::string_view bytes, unsigned delay_ms = 0) {
    Script({SimAction::Kind::CallerBytes, delay_ms, std::string(bytes), Signal::None});
  }
  void DropCarrier(unsigned delay_ms = 0) { Script({SimAction::Kind::DropCarrier, delay_ms, {}, Signal::None}); }
  // A line the platform's set-up reports for the BBS log.
  void SetUpReport(std::string line) { set_up_reports_.push_back(std::move(line)); }
  // Keys typed at once, before the program next looks.
  void TypeNow(std::string_view bytes) { pending_keys_.append(bytes); }
  // Set when the program waited with nothing left to play; it is then sent SIGTERM's
  // stop so that the session still ends through its exit path.
  bool ScriptExhausted() const { return exhausted_; }
  bool ScriptDone() const { return script_.empty(); }

  // --- What the program did.
  std::uint64_t ElapsedMs() const { return now_ms_; }
  const std::string& DiagnosticText() const { return diagnostics_; }
  int WaitCount() const { return waits_; }
  // Every return from a rest, a wait's or a sleep's: what a real machine would wake for.
  int WakeUps() const { return waits_ + sleeps_; }
  bool CursorHidden() const { return cursor_hidden_; }
  const std::vector<std::string>& ExecutedCommands() const { return executed_; }
  // For each executed command: whether it was run for the caller.
  const std::vector<bool>& ExecutedForCaller() const { return executed_for_caller_; }
  // The local screen (25 rows of 80 characters) as it stood each time scripted keys were
  // typed: what the sysop saw when pressing them.
  using ScreenText = std::vector<std::string>;
  const std::vector<ScreenText>& ScreensAtKeys() const { return screens_at_keys_; }

  // --- Platform.
  ConsoleGrid& Console() override { return console_; }
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  void SetCursorShape(std::uint8_t start, std::uint8_t end) override;
  bool ConsoleShown() const override { return false; }
  void Diagnostic(std::string_view line) override;
  std::vector<std::string> TakeSetUpReports() override { return std::exchange(set_up_reports_, {}); }
  std::uint8_t VideoMode() const override { return video_mode_; }
  std::optional<std::uint16_t> DesqviewVideoBuffer(std::uint16_t segment) override;
  std::span<std::uint8_t, ConsoleGrid::kBytes> VideoMemory(std::uint16_t segment) override;
  std::uint32_t TickCount() override;
  DateTime Now() override;
  void Sleep(unsigned milliseconds) override;
  void Wait(std::optional<std::uint32_t> wake_tick) override;
  void WaitUntilSent(unsigned limit_ms, bool keys_end_it) override;
  Signal TakeSignal() override;
  bool MayHaveNews() override;
  DosFileSystem& Files() override { return memory_files_ ? static_cast<DosFileSystem&>(*memory_files_) : files_; }
  std::optional<std::string> GetEnv(std::string_view name) override;
  std::string ProgramPath() override { return program_path_; }
  ExecResult Execute(std::string_view program, std::string_view parameters,
                     const ExecOptions& options) override;
  SerialDriver& Driver() override { return *driver_; }
  void SpeakerOff() override {}

 private:
  void Advance(std::uint64_t ms);
  void Apply(const SimAction& action);
  bool SomethingPending();

  ConsoleGrid console_;
  std::vector<std::string> set_up_reports_;
  std::map<std::string, std::string, std::less<>> env_;
  FaultyFileCalls file_calls_{LinuxFileCalls()};
  HostFileSystem files_;
  std::optional<MemoryFileSystem> memory_files_;
  NoSerialDriver no_driver_;
  SimLine line_;
  bool line_connected_ = false;
  bool carrier_drop_seen_ = false;
  SerialDriver* driver_ = &no_driver_;
  std::string program_path_;
  std::deque<SimAction> script_;
  std::string pending_keys_;
  std::deque<Signal> signals_;
  std::string diagnostics_;
  std::vector<std::string> executed_;
  std::vector<bool> executed_for_caller_;
  ExecuteHook execute_hook_;
  std::string program_failure_;
  std::vector<ScreenText> screens_at_keys_;
  std::uint64_t start_ms_of_day_ = 0;  // wall-clock time of day at the start, in ms
  int start_days_ = 0;                  // days since 1980-01-01 at the start
  std::uint64_t now_ms_ = 0;            // simulated time since the start
  std::uint8_t video_mode_ = 3;
  std::optional<std::uint16_t> desqview_;
  bool exhausted_ = false;
  bool cursor_hidden_ = false;
  int waits_ = 0;
  int sleeps_ = 0;
  std::uint64_t news_step_ = UINT64_MAX;  // the coarse clock step when MayHaveNews last said true
  bool carrier_at_news_ = true;           // the carrier then
};

}  // namespace platform
