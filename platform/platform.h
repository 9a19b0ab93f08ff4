// The one seam between the kit and the machine. The kit is written for a PC under DOS
// (BIOS tick count, text-mode video memory, a FOSSIL driver, DOS file services); this
// interface gives it those services. The real side maps them onto Linux, the simulated
// side onto an in-memory clock, scripted keys and a captured line, so that a test can run
// a whole session in-process and deterministically.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_grid.h"
#include "platform/dos_files.h"
#include "platform/serial_driver.h"

namespace platform {

// The local date and time, as DOS reports them.
struct DateTime {
  int year = 1980;
  int month = 1;   // 1 to 12
  int day = 1;     // 1 to 31
  int weekday = 2; // 0 for Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// What a signal from outside asks of the program.
enum class Signal : std::uint8_t {
  None,
  Terminate,  // SIGTERM (or SIGINT sent by a process): stop, exit code 0
  HangUp,     // SIGHUP: the BBS dropped the caller
};

// How another program is run.
struct ExecOptions {
  // The program was started for the caller (a command of the caller's session, a program
  // that talks to the caller on the line): when the caller hangs up while it runs, its
  // process group gets SIGHUP, and SIGKILL a second later if it is still there. Other
  // programs (the sysop's own) run on to their end.
  bool for_caller = false;
  // Called once, as soon as the caller hangs up while the program runs.
  void (*caller_gone)() = nullptr;
};

// Result of running another program.
struct ExecResult {
  bool started = false;
  int exit_code = 0;
  std::string failure;  // when it could not be started: why, in words for the sysop
  bool caller_gone = false;  // the caller hung up while it ran: the line has no carrier now
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Local console: the screen grid, its keyboard and its cursor.
  virtual ConsoleGrid& Console() = 0;
  // True when a local key is waiting (an extended key counts from its leading 0).
  virtual bool KeyPressed() = 0;
  // One key byte in PC form; an extended key gives 0, then its scan code on the next call.
  // Waits when none is waiting.
  virtual std::uint8_t ReadKey() = 0;
  // BIOS video service 01h: cursor start and end line; bit 0x20 of the start hides it.
  virtual void SetCursorShape(std::uint8_t start, std::uint8_t end) = 0;
  // True when the console is shown in a terminal.
  virtual bool ConsoleShown() const = 0;
  // Reports for the sysop's logs: standard error, which BBSes keep. Where standard error
  // is the terminal the console is drawn on, the text is held until the terminal is
  // restored, so that it stays visible after the door. It comes as written: pieces of
  // lines with CR LF line ends.
  virtual void Diagnostic(std::string_view text) = 0;
  // Lines for the BBS log about what the platform's set-up could not give (standard error
  // had each at once), taken out: the kit logs them once it knows where the log is.
  virtual std::vector<std::string> TakeSetUpReports() { return {}; }

  // --- Video: the BIOS mode byte and the DESQview services.
  virtual std::uint8_t VideoMode() const = 0;
  // The window's shadow buffer when DESQview answers, nothing otherwise.
  virtual std::optional<std::uint16_t> DesqviewVideoBuffer(std::uint16_t segment) = 0;
  // The 4000 bytes of text-mode video memory at a segment (0xB800, 0xB000 or the shadow
  // buffer); all of them are the console grid here.
  virtual std::span<std::uint8_t, ConsoleGrid::kBytes> VideoMemory(std::uint16_t segment) = 0;

  // --- Time.
  // BIOS ticks (65536/1193182 s each) since local midnight; restarts at midnight.
  virtual std::uint32_t TickCount() = 0;
  virtual DateTime Now() = 0;
  // A pause that sleeps rather than spins.
  virtual void Sleep(unsigned milliseconds) = 0;
  // Where the program rests: sends what the line holds, refreshes the local screen and
  // sleeps until a key or line data arrives, the line drops, a signal comes, or the tick
  // count reaches `wake_tick` (when one is given).
  virtual void Wait(std::optional<std::uint32_t> wake_tick) = 0;
  // Where the program rests until its output has reached the caller: sends what the line
  // holds, then sleeps until the line reports it sent, the line drops, a signal comes, or
  // `limit_ms` pass; with `keys_end_it` also when a key or line data arrives. A caller
  // who stops reading ends it within the line's stall time.
  virtual void WaitUntilSent(unsigned limit_ms, bool keys_end_it) = 0;

  // --- Signals from the BBS.
  // The next signal that arrived, once; Signal::None when there is none.
  virtual Signal TakeSignal() = 0;

  // --- Polling between characters.
  // False when no key, line data, signal or clock step can have come since this last
  // answered true, so that a poll before every character may be left out until it does.
  // True is always a safe answer.
  virtual bool MayHaveNews() { return true; }

  // --- DOS services.
  virtual DosFileSystem& Files() = 0;
  virtual std::optional<std::string> GetEnv(std::string_view name) = 0;
  // The path the program was started by, made absolute, symbolic links not followed.
  virtual std::string ProgramPath() = 0;
  // Runs a program directly (no shell, no PATH search) with the parameter text split at
  // blanks, in the current directory, and waits for it.
  virtual ExecResult Execute(std::string_view program, std::string_view parameters,
                             const ExecOptions& options) = 0;

  // --- The caller's line.
  virtual SerialDriver& Driver() = 0;

  // --- The PC speaker has no counterpart; switching it off does nothing harmful.
  virtual void SpeakerOff() = 0;

  // --- The end of a door that will not stop.
  // Whether EndProcess ends the process. The simulated machine runs the door inside a
  // test and cannot: there a door that drops the kit's stop goes on being thrown it.
  virtual bool CanEndProcess() const { return false; }
  // Called after the session end has run, for a door that caught the kit's stop and
  // dropped it again and again: hands the terminal, the console socket and the signals
  // back as the platform's destruction does and ends the process with `exit_code`
  // without returning to the door.
  virtual void EndProcess(int /*exit_code*/) {}
};

}  // namespace platform
