// KOVI_CONSOLE and the drive letters, the defaults that depend on each other, and the help
// text made from the settings table.
#include "platform/real/settings.h"

#include "platform/real/settings_door32.h"

#include <sys/stat.h>

namespace platform {

namespace {

// Folds an empty value into nullopt, so callers test only for presence. An empty KOVI_LINE
// therefore still lets a DOOR32.SYS choose the line.
std::optional<std::string> Get(const SettingsEnv& env, std::string_view name) {
  auto value = env(name);
  if (value && value->empty()) value.reset();
  return value;
}

// stat follows symbolic links, so a link to a directory counts; a failed stat, whatever its
// reason, is false.
bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The caller's line on standard output leaves no room for a console there.
bool LineUsesStdout(const LineSetting& line) {
  return line.backend == LineSetting::Backend::Stdio ||
         (line.backend == LineSetting::Backend::Fd && line.fd == 1);
}

// The console setting checked against the line and the standard output.
std::optional<std::string> CheckConsole(const ConsoleSetting& console, const Settings& s,
                                        bool stdout_is_terminal) {
  // Socket and None leave standard output alone, so only Tty has conditions to meet.
  if (console.kind != ConsoleKind::Tty) return std::nullopt;
  if (!stdout_is_terminal) return "KOVI_CONSOLE: tty needs standard output to be a terminal";
  if (LineUsesStdout(s.line)) return "KOVI_CONSOLE: tty cannot share standard output with KOVI_LINE";
  return std::nullopt;
}

std::optional<std::string> CheckDrives(const SettingsEnv& env) {
  // Letters go in order and the first bad one is reported; an unset letter passes.
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string name = std::string("KOVI_DRIVE_") + letter;
    const auto value = Get(env, name);
    if (value && !IsDirectory(*value)) {
      return name + ": \"" + *value + "\" is not an existing directory";
    }
  }
  return std::nullopt;
}

// KOVI_LINE_CODE and KOVI_TELNET: the caller's character set and telnet, said for
// whichever line KOVI_LINE or DOOR32.SYS chose, without naming the line itself.
std::optional<std::string> ApplyLineOptions(const SettingsEnv& env, LineSetting& line) {
  if (const auto code = Get(env, "KOVI_LINE_CODE")) {
    if (*code != "utf8" && *code != "cp437") {
      return "KOVI_LINE_CODE: \"" + *code + "\" is not valid; expected utf8 or cp437";
    }
    // Both values assign, so cp437 also clears a flag set earlier: stdio,utf8 with
    // KOVI_LINE_CODE=cp437 ends with utf8 false. Unset, the line's own choice stays.
    line.utf8 = *code == "utf8";
  }
  if (const auto telnet = Get(env, "KOVI_TELNET")) {
    if (*telnet != "on" && *telnet != "off") {
      return "KOVI_TELNET: \"" + *telnet + "\" is not valid; expected on or off";
    }
    line.telnet = *telnet == "on";
  }
  return std::nullopt;
}

}  // namespace

std::variant<ConsoleSetting, std::string> ParseConsoleSetting(std::string_view value) {
  if (value == "tty") return ConsoleSetting{ConsoleKind::Tty, {}};
  if (value == "none") return ConsoleSetting{ConsoleKind::None, {}};
  // The prefix is 7 characters long, so at least one character of path must follow: socket:/tmp/k
  // gives /tmp/k, while a bare socket: falls through to the message.
  if (value.starts_with("socket:") && value.size() > 7) {
    return ConsoleSetting{ConsoleKind::Socket, std::string(value.substr(7))};
  }
  return "KOVI_CONSOLE: \"" + std::string(value) + "\" is not valid; expected tty, socket:PATH or none";
}

// The order matters: the line is chosen first, then its options overwrite its flags, then the
// console is settled against it. The first error ends the reading.
std::variant<Settings, StartRefusal> ReadSettings(const SettingsEnv& env, bool stdout_is_terminal,
                                                  const std::string& start_directory) {
  Settings s;
  if (const auto value = Get(env, "KOVI_LINE")) {
    auto line = ParseLineSetting(*value);
    // The bare text becomes a StartRefusal with unusable_file false, a bad setting.
    if (auto* error = std::get_if<std::string>(&line)) return std::move(*error);
    s.line = std::get<LineSetting>(line);
  } else if (const auto door32 = start_directory.empty() ? std::nullopt : FindDoor32(start_directory)) {
    auto line = ReadDoor32Line(*door32);
    // Passed on whole, so that its unusable_file flag reaches the caller.
    if (auto* refusal = std::get_if<StartRefusal>(&line)) return std::move(*refusal);
    s.line = std::get<LineSetting>(line);
  }
  if (auto error = ApplyLineOptions(env, s.line)) return std::move(*error);
  ConsoleSetting console;
  if (const auto value = Get(env, "KOVI_CONSOLE")) {
    auto parsed = ParseConsoleSetting(*value);
    if (auto* error = std::get_if<std::string>(&parsed)) return std::move(*error);
    console = std::get<ConsoleSetting>(parsed);
  } else if (stdout_is_terminal && !LineUsesStdout(s.line)) {
    console.kind = ConsoleKind::Tty;
  }
  // The default above already meets both conditions, so only an explicit tty can be refused here.
  if (auto error = CheckConsole(console, s, stdout_is_terminal)) return std::move(*error);
  s.console = console.kind;
  s.console_socket = console.socket_path;
  // The drives are only checked; Settings carries no drive paths.
  if (auto error = CheckDrives(env)) return std::move(*error);
  return s;
}

std::string FormatSettingsHelp() {
  std::string text;
  for (const SettingInfo& info : kSettings) {
    // The first piece is made a std::string so that + has a string to append to; the name stands
    // alone on its line and the rest is indented by two blanks.
    text += std::string(info.name) + "\n  Values: " + std::string(info.values) +
            "\n  Default: " + std::string(info.default_value) + "\n  " + std::string(info.help) +
            "\n";
  }
  text += "An empty value counts as unset.\n";
  return text;
}

}  // namespace platform
