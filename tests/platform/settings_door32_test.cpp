// DOOR32.SYS choosing the caller's line when KOVI_LINE is unset: its comm type and
// handle, the one-line messages for what Linux cannot use, the file found in any case.
#include "platform/real/settings_door32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::LineSetting;
using Backend = LineSetting::Backend;

// The remaining lines of a DOOR32.SYS as a BBS writes them, after the comm type and handle.
constexpr std::string_view kRest =
    "38400\r\nMystic 1.12\r\n4\r\nSample Caller\r\nSample\r\n10\r\n30\r\n1\r\n1\r\n";

struct Door32Case {
  const char* name;
  std::string contents;
  std::optional<LineSetting> line;  // the line chosen, or none for a message
  const char* message;              // what the message must hold
};

void PrintTo(const Door32Case& c, std::ostream* os) { *os << c.name; }

class Door32Line : public ::testing::TestWithParam<Door32Case> {};

TEST_P(Door32Line, ChoosesTheLineOrNamesTheFileAndValue) {
  const Door32Case& c = GetParam();
  auto chosen = platform::LineFromDoor32("/srv/bbs/node1/door32.sys", c.contents);
  if (c.line) {
    ASSERT_TRUE(std::holds_alternative<LineSetting>(chosen)) << std::get<std::string>(chosen);
    EXPECT_EQ(std::get<LineSetting>(chosen), *c.line);
    return;
  }
  ASSERT_TRUE(std::holds_alternative<std::string>(chosen));
  const std::string& message = std::get<std::string>(chosen);
  EXPECT_TRUE(message.starts_with("/srv/bbs/node1/door32.sys: ")) << message;
  EXPECT_NE(message.find(c.message), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

LineSetting Socket(int fd) { return {Backend::Fd, fd, "", 0, "", true, false}; }

INSTANTIATE_TEST_SUITE_P(
    Door32, Door32Line,
    ::testing::Values(Door32Case{"Local", "0\r\n0\r\n" + std::string(kRest), LineSetting{}, ""},
                      Door32Case{"Telnet", "2\r\n7\r\n" + std::string(kRest), Socket(7), ""},
                      Door32Case{"TelnetUnixLineEndsAndBlanks", " 2 \n 12\n", Socket(12), ""},
                      Door32Case{"Serial", "1\r\n1\r\n" + std::string(kRest), std::nullopt,
                                 "comm type 1 (serial) with COM handle \"1\" cannot be used on Linux"},
                      Door32Case{"UnknownType", "5\r\n3\r\n", std::nullopt, "comm type \"5\" is not 0 (local)"},
                      Door32Case{"Empty", "", std::nullopt, "comm type \"\" is not"},
                      Door32Case{"HandleNotANumber", "2\r\nsock\r\n", std::nullopt,
                                 "socket handle \"sock\" is not a descriptor number"},
                      Door32Case{"HandleNegative", "2\r\n-1\r\n", std::nullopt, "socket handle \"-1\""},
                      Door32Case{"HandleMissing", "2\r\n", std::nullopt, "socket handle \"\""}),
    [](const auto& p) { return std::string(p.param.name); });

class Door32InStartDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("door32-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::variant<platform::Settings, std::string> Read(const std::map<std::string, std::string, std::less<>>& env) {
    return platform::ReadSettings(
        [&env](std::string_view name) -> std::optional<std::string> {
          const auto it = env.find(name);
          if (it == env.end()) return std::nullopt;
          return it->second;
        },
        false, dir_.string());
  }
  void Write(const char* name, std::string_view contents) { std::ofstream(dir_ / name, std::ios::binary) << contents; }

  fs::path dir_;
};

TEST_F(Door32InStartDirectory, ChoosesTheLineWhenKoviLineIsUnset) {
  Write("door32.sys", "2\r\n5\r\n");
  auto settings = Read({});
  ASSERT_TRUE(std::holds_alternative<platform::Settings>(settings)) << std::get<std::string>(settings);
  EXPECT_EQ(std::get<platform::Settings>(settings).line, Socket(5));

  settings = Read({{"KOVI_LINE", "stdio"}});
  ASSERT_TRUE(std::holds_alternative<platform::Settings>(settings));
  EXPECT_EQ(std::get<platform::Settings>(settings).line.backend, Backend::Stdio);
}

TEST_F(Door32InStartDirectory, ASerialOneStopsTheDoorWithItsPath) {
  Write("DOOR32.SYS", "1\r\n1\r\n");
  auto settings = Read({});
  ASSERT_TRUE(std::holds_alternative<std::string>(settings));
  EXPECT_TRUE(std::get<std::string>(settings).starts_with((dir_ / "DOOR32.SYS").string() + ": comm type 1"))
      << std::get<std::string>(settings);
  EXPECT_TRUE(std::holds_alternative<platform::Settings>(Read({{"KOVI_LINE", "stdio"}})));
}

TEST_F(Door32InStartDirectory, NoFileNoLine) {
  auto settings = Read({});
  ASSERT_TRUE(std::holds_alternative<platform::Settings>(settings));
  EXPECT_EQ(std::get<platform::Settings>(settings).line.backend, Backend::None);
}

}  // namespace
