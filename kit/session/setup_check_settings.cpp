// The settings, drives, line and console items of the set-up check. The line is only
// named: nothing is read from it or sent to it, and the console socket is not made.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <variant>

#include "kit/session/door_state.h"
#include "kit/session/setup_check.h"
#include "platform/real/settings.h"

namespace kovi {
namespace {

using platform::LineSetting;

// Gives the backend, its address and then the options, always telnet before utf8: descriptor 5
// with telnet reads "fd:5,telnet". None returns at once, so it never carries options.
std::string LineText(const LineSetting& line) {
  using B = LineSetting::Backend;
  std::string text;
  switch (line.backend) {
    case B::None: return "none";
    case B::Stdio: text = "stdio"; break;
    case B::Fd: text = "fd:" + std::to_string(line.fd); break;
    case B::Tcp: text = "tcp:" + line.host + ":" + std::to_string(line.port); break;
    case B::Unix: text = "unix:" + line.path; break;
    case B::Listen: text = "listen:" + line.host + ":" + std::to_string(line.port); break;
    case B::Serial: text = "serial:" + line.path; break;
  }
  if (line.telnet) text += ",telnet";
  if (line.utf8) text += ",utf8";
  return text;
}

// Reads the variables itself rather than through ReadSettings, so each drive gets its own line.
// Only C to Z are looked at, and an empty value counts as unset, which also makes front() below
// valid.
void CheckDrives(SetUpReport& report) {
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string name = std::string("KOVI_DRIVE_") + letter;
    const std::string value = Host().GetEnv(name).value_or("");
    if (value.empty()) continue;
    const std::string drive = std::string(1, letter);
    // Passing the error code keeps is_directory from throwing; a path that cannot be examined is
    // then told as not a directory.
    std::error_code error;
    if (value.front() != '/') {
      report.Error("drive " + drive, name + "=" + value + " is not an absolute path");
    } else if (!std::filesystem::is_directory(value, error)) {
      report.Error("drive " + drive, name + "=" + value + " is not a directory",
                   {"hint: set " + name + " to the folder drive " + drive + ": stands for"});
    } else {
      report.Found("drive " + drive, value, {"(" + name + ")"});
    }
  }
}

void CheckLine(SetUpReport& report, const LineSetting& line) {
  // A KOVI_LINE that is set but empty counts as unset. A line chosen without it is reported as
  // coming from the path in `door32`.
  const bool from_env = !Host().GetEnv("KOVI_LINE").value_or("").empty();
  if (line.backend == LineSetting::Backend::None) {
    report.Found("line", "none: a local session", {from_env ? "(KOVI_LINE)" : "(KOVI_LINE unset, no DOOR32.SYS socket)"});
    return;
  }
  const std::string source = from_env ? "(KOVI_LINE)" : "(from " + line.door32 + ")";
  report.Found("line", LineText(line), {source, "not opened by the check"});
}

void CheckConsole(SetUpReport& report, const platform::Settings& settings) {
  switch (settings.console) {
    case platform::ConsoleKind::Tty: report.Found("console", "tty: this terminal"); return;
    case platform::ConsoleKind::None: report.Found("console", "none: kept in memory, no local keys"); return;
    case platform::ConsoleKind::Socket: break;
  }
  const std::string& path = settings.console_socket;
  // A bare file name has no parent path, and the access test below then uses "." instead.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  struct stat there {};
  // Making a socket adds an entry to its folder, which takes both write and search permission. The
  // test after it uses lstat, so that even a symbolic link leading nowhere counts as existing.
  if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) {
    report.Error("console", "socket:" + path, {"hint: its folder " + folder + " is not writable by this user"});
  } else if (::lstat(path.c_str(), &there) == 0) {
    report.Warning("console", "socket:" + path,
                   {"exists already: a door whose socket it is not leaves it alone and runs without a console"});
  } else {
    report.Found("console", "socket:" + path, {"(made when the door starts)"});
  }
}

}  // namespace

// The drives come first so that they are told even when ReadSettings refuses the settings; a
// refusal ends the check there, as no line or console has been chosen.
void CheckSettings(SetUpReport& report) {
  CheckDrives(report);
  auto env = [](std::string_view name) { return Host().GetEnv(name); };
  auto settings = platform::ReadSettings(env, ::isatty(STDOUT_FILENO) != 0, std::string(Door().StartDir.view()));
  if (auto* refusal = std::get_if<platform::StartRefusal>(&settings)) {
    report.Error("settings", refusal->message);
    return;
  }
  // Any alternative other than the refusal has to be Settings, or std::get throws.
  const auto& chosen = std::get<platform::Settings>(settings);
  CheckLine(report, chosen.line);
  CheckConsole(report, chosen);
}

}  // namespace kovi
