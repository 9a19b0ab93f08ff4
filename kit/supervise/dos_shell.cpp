// RunShell: expanding the "*" options of a command text, handing the session to the BBS
// files, running the program without the driver and the status line, and taking
// everything back afterwards.
#include "kit/supervise/dos_shell.h"

#include <string>

#include "kit/files/bbs_log.h"
#include "kit/input/fossil.h"
#include "kit/output/sysop_notes.h"
#include "kit/session/door_state.h"
#include "kit/session/drop_files.h"
#include "kit/session/halt.h"
#include "kit/supervise/status_line.h"
#include "kit/supervise/supervision.h"
#include "kit/util/temporary_change.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::size_t kReplacementLength = 40;

std::string BaudRateText() { return LongToStr(Get(Door().ExitInfo, exit_info::BaudRate)).str(); }
std::string ComSpecText() { return Host().GetEnv("COMSPEC").value_or(std::string()); }

// The user name before and after its first space; a name without one is both.
std::string FirstNameText() {
  ShortString name = Get(Door().ExitInfo, exit_info::UserName);
  std::size_t space = name.view().find(' ');
  return std::string(space == std::string_view::npos ? name.view() : name.view().substr(0, space));
}
std::string LastNameText() {
  ShortString name = Get(Door().ExitInfo, exit_info::UserName);
  std::size_t space = name.view().find(' ');
  return std::string(space == std::string_view::npos ? name.view() : name.view().substr(space + 1));
}

std::string AnsiText() { return Door().AnsiMode ? "1" : "0"; }
std::string NodeText() { return LongToStr(Door().NodeNumber).str(); }
std::string PortText() { return LongToStr(Door().ComPortNumber).str(); }
std::string RecordText() { return std::to_string(Get(Door().ExitInfo, exit_info::UserRecordNumber)); }
std::string TimeLimitText() { return LongToStr(Get(Door().ExitInfo, exit_info::TimeLimit)).str(); }
std::string Nothing() { return {}; }

enum class OptionEffect : std::uint8_t { None, KeepDriver, ClearChat };

struct ShellOption {
  char letter;  // upper case
  std::string (*replacement)();
  OptionEffect effect;
  bool whole = false;  // not cut to the replacement length
};

constexpr ShellOption kShellOptions[] = {
    {'B', BaudRateText, OptionEffect::None},   // 0 in a local session
    // The command interpreter: a Linux path is often longer than a replacement may be,
    // and a cut one would name another program or none.
    {'C', ComSpecText, OptionEffect::None, true},
    {'F', FirstNameText, OptionEffect::None},
    {'L', LastNameText, OptionEffect::None},
    {'G', AnsiText, OptionEffect::None},       // 1 for an ANSI caller
    {'N', NodeText, OptionEffect::None},
    {'P', PortText, OptionEffect::None},
    {'R', RecordText, OptionEffect::None},     // signed
    {'T', TimeLimitText, OptionEffect::None},
    {'H', Nothing, OptionEffect::KeepDriver},
    {'#', Nothing, OptionEffect::ClearChat},
    // Options of other door kits, taken out so that they reach no program.
    {'M', Nothing, OptionEffect::None},
    {'!', Nothing, OptionEffect::None},
    {'0', Nothing, OptionEffect::None},
    {'1', Nothing, OptionEffect::None},
    {'A', Nothing, OptionEffect::None},
    {'D', Nothing, OptionEffect::None},
};

const ShellOption* FindOption(char c) {
  char letter = UpCaseChar(c);
  for (const ShellOption& option : kShellOptions)
    if (option.letter == letter) return &option;
  return nullptr;
}

void NoteEffect(ExpandedCommand& command, OptionEffect effect) {
  if (effect == OptionEffect::KeepDriver) command.keep_driver = true;
  if (effect == OptionEffect::ClearChat) command.clear_chat = true;
}

struct SplitCommand {
  ShortString program;
  ShortString parameters;
};

// Leading spaces dropped, the program up to the next space, that one space dropped, and
// the rest passed on as it stands.
SplitCommand Split(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start);
  std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return {ShortString(text), {}};
  return {ShortString(text.substr(0, space)), ShortString(text.substr(space + 1))};
}

void ChangeDirOrFail(std::string_view path) {
  platform::DosError error = Host().Files().ChangeDir(path);
  if (error != platform::DosError::None) RunTimeFailure(static_cast<std::uint8_t>(error));
}

// Nothing of the kit runs while the program runs. Its minutes are not charged: the
// program had the time left in EXITINFO.BBS to keep its own account with, and what it
// left there is read back. The next check counts from now, and the inactivity count
// starts afresh.
void ResumeClock() {
  DoorState& d = Door();
  d.LastTick = static_cast<std::int32_t>(Host().TickCount());
  d.IdleTicks = 0;
  d.IdleMark = 0;
}

// For the sysop, on standard error and in the BBS log; the caller is not told.
void ReportNotRun(const std::string& line, std::string_view program) {
  std::string note = line;
  if (!program.empty()) {
    const std::optional<std::string> native = Host().Files().ToNative(program);
    if (!native || *native != program) note += " (" + TriedPath(program) + ")";
  }
  SysopNote(note);
  BbsLog(line);
}

// Runs the program, or says why it cannot; its exit code goes unexamined. True when the
// caller hung up while it ran.
bool ExecuteOrReport(std::string_view given, const ExpandedCommand& command, const SplitCommand& split,
                     ShellFor who) {
  if (command.no_comspec) {
    ReportNotRun("COMSPEC is not set: set it to the shell (such as /bin/sh) to run \"" + std::string(given) + "\"", {});
  } else if (command.cut) {
    ReportNotRun("Cannot run a command cut to " + std::to_string(ShortString::kCapacity) +
                     " characters: " + command.text.str(),
                 {});
  } else if (split.program.empty()) {
    ReportNotRun("Cannot run \"" + std::string(given) + "\": it names no program", {});
  } else {
    platform::ExecOptions options;
    options.for_caller = who == ShellFor::Caller || command.keep_driver;
    options.caller_gone = NoteCarrierLost;
    const platform::ExecResult result = Host().Execute(split.program, split.parameters, options);
    if (!result.started) {
      ReportNotRun("Cannot run " + split.program.str() + ": " + result.failure, split.program.view());
    }
    return result.caller_gone;
  }
  return false;
}

bool RunProgram(std::string_view given, const ExpandedCommand& command, ShellFor who) {
  SplitCommand split = Split(command.text);
  UpdateUserOn();
  if (!command.keep_driver) FossilDeinit();
  const bool caller_gone = ExecuteOrReport(given, command, split, who);
  OpenPort();  // also after "*H": the driver is set up afresh
  ResumeClock();
  return caller_gone;
}

}  // namespace

ExpandedCommand ExpandShellOptions(std::string_view command) {
  ExpandedCommand result{ShortString(command)};
  ShortString& text = result.text;
  // A "*" needs a character after it; a replacement is not looked at again.
  std::size_t i = 0;
  while (i + 1 < text.size()) {
    const ShellOption* option = text[i] == '*' ? FindOption(text[i + 1]) : nullptr;
    if (option == nullptr) {
      ++i;
      continue;
    }
    std::string value = option->replacement();
    if (option->letter == 'C' && value.empty()) result.no_comspec = true;
    if (!option->whole && value.size() > kReplacementLength) value.resize(kReplacementLength);
    NoteEffect(result, option->effect);
    const std::string expanded = std::string(text.view().substr(0, i)) + value + std::string(text.view().substr(i + 2));
    result.cut = result.cut || expanded.size() > ShortString::kCapacity;
    text = ShortString(expanded);
    i += value.size();
  }
  return result;
}

void RunShell(std::string_view command, ShellFor who) {
  DoorState& d = Door();
  ExpandedCommand expanded = ExpandShellOptions(command);
  bool caller_gone = false;
  {
    // The caller's time stands still while the program runs.
    const TemporaryChange frozen(d.TimeFrozen, true);
    WriteExitInfo();
    ShowStatusPage(10);
    std::string remembered = Host().Files().CurrentDir();
    ChangeDirOrFail(d.StartDir);
    caller_gone = RunProgram(command, expanded, who);
    ChangeDirOrFail(remembered);
    ReadExitInfo();
    if (expanded.clear_chat) Set(d.ExitInfo, exit_info::WantsChat, false);
    ShowStatusPage(static_cast<std::uint8_t>(Get(d.ExitInfo, exit_info::StatusLinePage) + 10));
  }
  UpdateUserOn();
  if (caller_gone && !d.LocalMode) CarrierLost();  // what the program left is taken back first
}

}  // namespace kovi
