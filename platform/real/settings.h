// The settings of the real platform, read from the environment: how the caller's line is
// reached, where the local console is shown, and what each DOS drive letter stands for.
// Every setting is one row of kSettings (name, kind, values, default, help); the README
// list is made from the same rows (FormatSettingsHelp). A bad value is one line of
// message naming the setting, never a silent default.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace platform {

enum class SettingKind : std::uint8_t { Line, LineCode, Telnet, DropFile, Console, Drive };

struct SettingInfo {
  std::string_view name;  // for the drives, the pattern KOVI_DRIVE_C ... KOVI_DRIVE_Z
  SettingKind kind;
  std::string_view values;
  std::string_view default_value;
  std::string_view help;
};

inline constexpr std::array kSettings = {
    SettingInfo{"KOVI_LINE", SettingKind::Line,
                "stdio | fd:N | tcp:HOST:PORT | unix:PATH | listen:[HOST:]PORT | serial:DEVICE, "
                "each optionally followed by ,telnet and/or ,utf8",
                "unset: the line a DOOR32.SYS names, else no driver",
                "How the caller's line (the FOSSIL port) is reached. Unset, a DOOR32.SYS (any case) in the "
                "start directory chooses: comm type 0 no line, 2 its socket handle as fd:N,telnet (a "
                "connected stream socket, else the door stops with exit code 5) or, for handle -1, "
                "stdio (standard input and output must be terminals, the pseudo-terminal a BBS "
                "runs the door on, else exit code 5), any other a message; "
                "with neither, no driver answers."},
    SettingInfo{"KOVI_LINE_CODE", SettingKind::LineCode, "utf8 | cp437",
                "unset: what the line chose (,utf8 in KOVI_LINE, else cp437)",
                "The character set of the caller's terminal, for whichever line KOVI_LINE or a "
                "DOOR32.SYS chose: utf8 sends the PC characters as UTF-8 and reads UTF-8 keys, "
                "cp437 sends the PC character set as it is. Set, it wins over ,utf8 in KOVI_LINE."},
    SettingInfo{"KOVI_TELNET", SettingKind::Telnet, "on | off",
                "unset: what the line chose (,telnet in KOVI_LINE, on for a DOOR32.SYS socket)",
                "Whether the caller's side of whichever line KOVI_LINE or a DOOR32.SYS chose speaks "
                "telnet. Set, it wins over ,telnet in KOVI_LINE and over the telnet a DOOR32.SYS "
                "socket implies."},
    SettingInfo{"KOVI_DROP_FILE", SettingKind::DropFile, "ra | door32 | doorsys | dorinfo",
                "unset: Remote Access when its CONFIG.RA is found, else the first of DOOR32.SYS, "
                "DOOR.SYS and DORINFO1.DEF in the start directory",
                "Where the caller's session comes from: Remote Access (CONFIG.RA in the start "
                "directory or the one RA names, with EXITINFO.BBS), or the DOOR32.SYS, the 52-line "
                "DOOR.SYS or the DORINFO1.DEF (any case) in the start directory. A drop file of "
                "another BBS gives the caller's name, alias, location, security, minutes left, "
                "emulation and node; nothing is written back, the texts are the kit's own and the "
                "log is KOVI.LOG beside the door. A missing file or a bad line stops the door with "
                "a message naming the file and the line, and exit code 5."},
    SettingInfo{"KOVI_CONSOLE", SettingKind::Console, "tty | socket:PATH | none",
                "tty when standard output is a terminal that KOVI_LINE does not use (stdio, fd:1), else none",
                "Where the local console is shown: in this terminal; served on a Unix socket "
                "of mode 0600 for kovi-view to show and type on (one viewer at a time, one door "
                "at a path: a door that finds another door's socket, another user's or a file "
                "that is not a socket there leaves it alone and runs without a console); or "
                "with none in memory only, where no local keys arrive."},
    SettingInfo{"KOVI_DRIVE_C ... KOVI_DRIVE_Z", SettingKind::Drive, "an existing directory",
                "unset: the drive is not mapped",
                "The Linux directory a DOS drive letter in a path from a BBS file stands for; "
                "a path on an unmapped drive does not exist."},
};

struct LineSetting {
  enum class Backend : std::uint8_t { None, Stdio, Fd, Tcp, Unix, Listen, Serial };
  Backend backend = Backend::None;
  int fd = -1;             // Fd
  std::string host;        // Tcp, Listen (loopback when not given)
  std::uint16_t port = 0;  // Tcp, Listen
  std::string path;        // Unix: the socket; Serial: the device
  bool telnet = false;
  bool utf8 = false;
  // Fd: the descriptor was not open when the program started, so the number may since
  // name one of the program's own descriptors; the line cannot be opened.
  bool not_inherited = false;
  // Fd, or Stdio for a handle of -1: the DOOR32.SYS that chose the line, when one did.
  std::string door32 = {};
  bool operator==(const LineSetting&) const = default;
};

enum class ConsoleKind : std::uint8_t { Tty, None, Socket };

struct ConsoleSetting {
  ConsoleKind kind = ConsoleKind::None;
  std::string socket_path;  // Socket
};

struct Settings {
  LineSetting line;
  ConsoleKind console = ConsoleKind::None;
  std::string console_socket;  // Socket: where the console is served
};

// Why the door cannot start: the one-line message, and whether a file (or a descriptor)
// it was given is one it cannot use, rather than a setting with a bad value. A door ends
// a bad setting with 0, as every configuration error; an unusable file with the kit's
// code for a file it cannot use, so that the BBS does not take it for a session.
struct StartRefusal {
  StartRefusal(std::string text, bool file = false) : message(std::move(text)), unusable_file(file) {}
  std::string message;
  bool unusable_file = false;
};

using SettingsEnv = std::function<std::optional<std::string>(std::string_view)>;

// Each setting parsed on its own; the error is the one-line message.
std::variant<LineSetting, std::string> ParseLineSetting(std::string_view value);
std::variant<ConsoleSetting, std::string> ParseConsoleSetting(std::string_view value);

// All settings from `env` (an empty value counts as unset). `stdout_is_terminal` decides
// the console's default. With KOVI_LINE unset, a DOOR32.SYS in `start_directory` (when
// one is given) chooses the line.
std::variant<Settings, StartRefusal> ReadSettings(const SettingsEnv& env, bool stdout_is_terminal,
                                                 const std::string& start_directory = {});

// Every setting with its values, default and help, one paragraph each.
std::string FormatSettingsHelp();

}  // namespace platform
