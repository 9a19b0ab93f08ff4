// The platform's settings from the environment: good values parsed, bad ones refused with
// one line naming the setting, and the console's default.
#include "platform/real/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

using platform::ConsoleKind;
using platform::LineSetting;
using platform::Settings;
using Backend = LineSetting::Backend;
using Env = std::map<std::string, std::string, std::less<>>;

// The settings, or the refusal's message (a bad value, which no file case here is).
std::variant<Settings, std::string> Read(const Env& env, bool stdout_is_terminal) {
  // The map stands in for the process environment and the terminal flag is handed in, so a case's
  // result depends neither on the shell nor on where the test's output goes.
  auto read = platform::ReadSettings(
      [&env](std::string_view name) -> std::optional<std::string> {
        // A name missing from the map gives nullopt, while a name mapped to "" gives an empty
        // string, so cases can tell unset from empty. The map's std::less<> lets find take the
        // string_view without building a std::string first.
        const auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
      },
      stdout_is_terminal);
  // get_if points into read itself and is null when read holds settings, so the message can be
  // moved out of it below.
  if (auto* refusal = std::get_if<platform::StartRefusal>(&read)) {
    // A failed expectation does not end the function, so the message still reaches the calling
    // test.
    EXPECT_FALSE(refusal->unusable_file) << refusal->message;
    return std::move(refusal->message);
  }
  return std::get<Settings>(std::move(read));
}

// The expected value is written in field order: backend, descriptor, host, port, path, telnet,
// utf8. A part the backend does not use stays at -1, 0 or empty.
struct GoodLine {
  const char* value;
  LineSetting expected;
};

TEST(LineSetting, ParsesEveryBackendAndItsOptions) {
  const GoodLine cases[] = {
      {"stdio", {Backend::Stdio, -1, "", 0, "", false, false}},
      {"stdio,telnet", {Backend::Stdio, -1, "", 0, "", true, false}},
      {"fd:0", {Backend::Fd, 0, "", 0, "", false, false}},
      {"fd:5,utf8,telnet", {Backend::Fd, 5, "", 0, "", true, true}},
      {"tcp:bridge.local:2323", {Backend::Tcp, -1, "bridge.local", 2323, "", false, false}},
      {"tcp:[::1]:23,telnet", {Backend::Tcp, -1, "::1", 23, "", true, false}},
      {"unix:/run/bbs/node1", {Backend::Unix, -1, "", 0, "/run/bbs/node1", false, false}},
      {"listen:2323", {Backend::Listen, -1, "127.0.0.1", 2323, "", false, false}},
      {"listen:0.0.0.0:23,telnet", {Backend::Listen, -1, "0.0.0.0", 23, "", true, false}},
      {"serial:/dev/ttyS0,utf8", {Backend::Serial, -1, "", 0, "/dev/ttyS0", false, true}},
  };
  for (const GoodLine& c : cases) {
    const auto parsed = platform::ParseLineSetting(c.value);
    // The streamed std::get runs only when the assertion fails; on a parsed line it would throw,
    // as the variant then holds no string.
    ASSERT_TRUE(std::holds_alternative<LineSetting>(parsed)) << c.value << ": " << std::get<std::string>(parsed);
    // Comparing the whole struct also catches a value left in a field that belongs to another
    // backend.
    EXPECT_EQ(std::get<LineSetting>(parsed), c.expected) << c.value;
  }
}

// KOVI_LINE_CODE and KOVI_TELNET, set, win over the options written after KOVI_LINE's
// line; unset, the line keeps its own.
TEST(LineSetting, CodeAndTelnetSettingsWinOverTheLinesOptions) {
  struct Case {
    Env env;
    bool utf8;
    bool telnet;
  };
  // In the second row cp437 turns off the line's utf8 while its telnet stays on, so each setting
  // overrides just its own option. The last row shows that empty values are accepted and switch
  // nothing on.
  const Case cases[] = {
      {{{"KOVI_LINE", "fd:4,telnet,utf8"}}, true, true},
      {{{"KOVI_LINE", "fd:4,telnet,utf8"}, {"KOVI_LINE_CODE", "cp437"}}, false, true},
      {{{"KOVI_LINE", "fd:4,telnet,utf8"}, {"KOVI_TELNET", "off"}}, true, false},
      {{{"KOVI_LINE", "fd:4"}, {"KOVI_LINE_CODE", "utf8"}, {"KOVI_TELNET", "on"}}, true, true},
      {{{"KOVI_LINE", "fd:4"}, {"KOVI_LINE_CODE", ""}, {"KOVI_TELNET", ""}}, false, false},
  };
  for (const Case& c : cases) {
    const auto read = Read(c.env, false);
    ASSERT_TRUE(std::holds_alternative<Settings>(read)) << std::get<std::string>(read);
    const LineSetting& line = std::get<Settings>(read).line;
    // The overriding settings must leave the rest of the line as KOVI_LINE gave it.
    EXPECT_EQ(line.backend, Backend::Fd);
    EXPECT_EQ(line.fd, 4);
    // KOVI_LINE sorts first in the map, so a failure prints the line's own value.
    EXPECT_EQ(line.utf8, c.utf8) << c.env.begin()->second;
    EXPECT_EQ(line.telnet, c.telnet) << c.env.begin()->second;
  }
}

struct BadCase {
  Env env;
  bool terminal;
  std::string message;  // the start of the one-line message
};

TEST(Settings, RefusesBadValuesWithOneLineNamingTheSetting) {
  // Port 70000 is above 65535, the highest TCP port. "tcp:::1:23" is refused although the same
  // address in brackets parses, since bare colons do not show where the port starts. The tty row
  // with stdio has the terminal flag set, so sharing standard output is the one reason left to
  // refuse it.
  const BadCase cases[] = {
      {{{"KOVI_LINE", "modem"}}, false, "KOVI_LINE: \"modem\" is not valid; expected stdio, fd:N,"},
      {{{"KOVI_LINE", "fd:x"}}, false, "KOVI_LINE: \"fd:x\" is not valid; expected fd:N"},
      {{{"KOVI_LINE", "fd:-1"}}, false, "KOVI_LINE: \"fd:-1\" is not valid; expected fd:N"},
      {{{"KOVI_LINE", "tcp:host"}}, false, "KOVI_LINE: \"tcp:host\" is not valid; expected tcp:HOST:PORT"},
      {{{"KOVI_LINE", "tcp::23"}}, false, "KOVI_LINE: \"tcp::23\" is not valid"},
      {{{"KOVI_LINE", "tcp:h:70000"}}, false, "KOVI_LINE: \"tcp:h:70000\" is not valid"},
      {{{"KOVI_LINE", "tcp:::1:23"}}, false, "KOVI_LINE: \"tcp:::1:23\" is not valid"},
      {{{"KOVI_LINE", "listen:x"}}, false, "KOVI_LINE: \"listen:x\" is not valid; expected listen:[HOST:]PORT"},
      {{{"KOVI_LINE", "unix:"}}, false, "KOVI_LINE: \"unix:\" is not valid; expected unix:PATH"},
      {{{"KOVI_LINE", "stdio,binary"}}, false, "KOVI_LINE: \"stdio,binary\" is not valid"},
      {{{"KOVI_LINE_CODE", "UTF-8"}}, false, "KOVI_LINE_CODE: \"UTF-8\" is not valid; expected utf8 or cp437"},
      {{{"KOVI_LINE", "stdio"}, {"KOVI_LINE_CODE", "latin1"}}, false, "KOVI_LINE_CODE: \"latin1\" is not valid"},
      {{{"KOVI_TELNET", "yes"}}, false, "KOVI_TELNET: \"yes\" is not valid; expected on or off"},
      {{{"KOVI_CONSOLE", "screen"}}, true, "KOVI_CONSOLE: \"screen\" is not valid; expected tty, socket:PATH or none"},
      {{{"KOVI_CONSOLE", "socket:"}}, true, "KOVI_CONSOLE: \"socket:\" is not valid; expected tty, socket:PATH or none"},
      {{{"KOVI_CONSOLE", "tty"}}, false, "KOVI_CONSOLE: tty needs standard output to be a terminal"},
      {{{"KOVI_CONSOLE", "tty"}, {"KOVI_LINE", "stdio"}}, true, "KOVI_CONSOLE: tty cannot share standard output"},
      {{{"KOVI_DRIVE_C", "/no/such/dir"}}, false, "KOVI_DRIVE_C: \"/no/such/dir\" is not an existing directory"},
      {{{"KOVI_DRIVE_Z", "/etc/passwd"}}, false, "KOVI_DRIVE_Z: \"/etc/passwd\" is not an existing directory"},
  };
  for (const BadCase& c : cases) {
    const auto result = Read(c.env, c.terminal);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.message;
    const std::string& message = std::get<std::string>(result);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // text after the expected part may vary.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(Settings, ConsoleDefaultsToTheTerminalUnlessTheLineUsesIt) {
  struct DefaultCase {
    Env env;
    bool terminal;
    ConsoleKind expected;
  };
  // Descriptor 1 is standard output, so "fd:1" takes the terminal from the console just as stdio
  // does, while "fd:3" leaves it free. The socket row has no terminal, which shows that an
  // explicit socket does not need one.
  const DefaultCase cases[] = {
      {{}, true, ConsoleKind::Tty},
      {{}, false, ConsoleKind::None},
      {{{"KOVI_LINE", "stdio"}}, true, ConsoleKind::None},
      {{{"KOVI_LINE", "fd:1"}}, true, ConsoleKind::None},
      {{{"KOVI_LINE", "fd:3"}}, true, ConsoleKind::Tty},
      {{{"KOVI_CONSOLE", "none"}}, true, ConsoleKind::None},
      {{{"KOVI_CONSOLE", "socket:/run/bbs/node1.console"}}, false, ConsoleKind::Socket},
      {{{"KOVI_CONSOLE", ""}}, true, ConsoleKind::Tty},  // empty counts as unset
  };
  for (const DefaultCase& c : cases) {
    const auto result = Read(c.env, c.terminal);
    ASSERT_TRUE(std::holds_alternative<Settings>(result)) << std::get<std::string>(result);
    EXPECT_EQ(std::get<Settings>(result).console, c.expected);
  }
}

TEST(Settings, AcceptsADriveThatIsADirectory) {
  // temp_directory_path throws unless its result is an existing directory, so the drive value
  // holds on whatever machine runs the test.
  const std::string dir = std::filesystem::temp_directory_path().string();
  const auto result = Read({{"KOVI_DRIVE_D", dir}, {"KOVI_LINE", "tcp:127.0.0.1:2323"}}, false);
  ASSERT_TRUE(std::holds_alternative<Settings>(result)) << std::get<std::string>(result);
  // The drive is proved by the absence of a refusal above; the port shows that the line was read
  // in the same call.
  EXPECT_EQ(std::get<Settings>(result).line.port, 2323);
}

}  // namespace
