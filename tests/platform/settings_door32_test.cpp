// DOOR32.SYS choosing the caller's line when KOVI_LINE is unset: its comm type and
// handle, the one-line messages for what Linux cannot use, the file found in any case,
// only a regular file read, and only a connected stream socket taken as the handle.
#include "platform/real/settings_door32.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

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
  const char* message;              // the message after the file's path and a blank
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
  EXPECT_EQ(message, "/srv/bbs/node1/door32.sys " + std::string(c.message));
}

LineSetting Socket(int fd, std::string door32 = "/srv/bbs/node1/door32.sys") {
  LineSetting line;
  line.backend = Backend::Fd;
  line.fd = fd;
  line.telnet = true;
  line.door32 = std::move(door32);
  return line;
}

// Handle -1 names no socket (ENiGMA½ writes it and runs the door on a pseudo-terminal):
// the line is standard input and output, without telnet, which such a BBS speaks itself.
LineSetting Terminal() {
  LineSetting line;
  line.backend = Backend::Stdio;
  line.door32 = "/srv/bbs/node1/door32.sys";
  return line;
}

INSTANTIATE_TEST_SUITE_P(
    Door32, Door32Line,
    ::testing::Values(Door32Case{"Local", "0\r\n0\r\n" + std::string(kRest), LineSetting{}, ""},
                      Door32Case{"Telnet", "2\r\n7\r\n" + std::string(kRest), Socket(7), ""},
                      Door32Case{"TelnetUnixLineEndsAndBlanks", " 2 \n 12\n", Socket(12), ""},
                      Door32Case{"Serial", "1\r\n1\r\n" + std::string(kRest), std::nullopt,
                                 "line 1: comm type 1 (serial) cannot be used on Linux; set KOVI_LINE=serial:DEVICE instead"},
                      Door32Case{"UnknownType", "5\r\n3\r\n", std::nullopt,
                                 "line 1: comm type \"5\" is not 0 (local), 1 (serial) or 2 (telnet)"},
                      Door32Case{"TypeNotANumber", "telnet\r\n3\r\n", std::nullopt,
                                 "line 1: comm type \"telnet\" is not 0 (local), 1 (serial) or 2 (telnet)"},
                      Door32Case{"TypeBlank", " \r\n3\r\n", std::nullopt,
                                 "line 1: comm type \"\" is not 0 (local), 1 (serial) or 2 (telnet)"},
                      Door32Case{"Empty", "", std::nullopt, "line 1: the comm type is missing: the file is empty"},
                      Door32Case{"HandleNotANumber", "2\r\nsock\r\n", std::nullopt,
                                 "line 2: handle \"sock\" is not a number"},
                      Door32Case{"HandleMinusOneIsStandardInputAndOutput", "2\r\n-1\r\n" + std::string(kRest),
                                 Terminal(), ""},
                      Door32Case{"HandleNegative", "2\r\n-2\r\n", std::nullopt,
                                 "line 2: handle \"-2\" is out of range (0 to 1048576)"},
                      Door32Case{"HandleTooLarge", "2\r\n99999999999\r\n", std::nullopt,
                                 "line 2: handle \"99999999999\" is out of range (0 to 1048576)"},
                      Door32Case{"HandleBlank", "2\r\n\r\n", std::nullopt, "line 2: handle \"\" is not a number"},
                      Door32Case{"HandleMissing", "2\r\n", std::nullopt,
                                 "line 2: the socket handle is missing: the file ends after line 1"},
                      Door32Case{"HandleMissingNoLineEnd", "2", std::nullopt,
                                 "line 2: the socket handle is missing: the file ends after line 1"}),
    [](const auto& p) { return std::string(p.param.name); });

class Door32InStartDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("door32-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::variant<platform::Settings, platform::StartRefusal> Read(const std::map<std::string, std::string, std::less<>>& env) {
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
  ASSERT_TRUE(std::holds_alternative<platform::Settings>(settings)) << std::get<platform::StartRefusal>(settings).message;
  EXPECT_EQ(std::get<platform::Settings>(settings).line, Socket(5, (dir_ / "door32.sys").string()));

  settings = Read({{"KOVI_LINE", "stdio"}});
  ASSERT_TRUE(std::holds_alternative<platform::Settings>(settings));
  EXPECT_EQ(std::get<platform::Settings>(settings).line.backend, Backend::Stdio);
}

TEST_F(Door32InStartDirectory, ASerialOneStopsTheDoorWithItsPath) {
  Write("DOOR32.SYS", "1\r\n1\r\n");
  auto settings = Read({});
  ASSERT_TRUE(std::holds_alternative<platform::StartRefusal>(settings));
  const platform::StartRefusal& refusal = std::get<platform::StartRefusal>(settings);
  EXPECT_TRUE(refusal.message.starts_with((dir_ / "DOOR32.SYS").string() + " line 1: comm type 1")) << refusal.message;
  EXPECT_FALSE(refusal.unusable_file);  // a value the door cannot take, not the file
  EXPECT_TRUE(std::holds_alternative<platform::Settings>(Read({{"KOVI_LINE", "stdio"}})));
}

// Only a regular file is read: in its place a FIFO (which would hold an open that waits
// for a writer for ever), a link to one, a directory or a device is refused as a file
// the door cannot use, named with what it is, as is a file that cannot be read.
TEST_F(Door32InStartDirectory, WhatIsNotARegularReadableFileIsRefused) {
  struct Planted {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* words;
  };
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<Planted> cases = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, " is a FIFO, not a regular file"},
      {"link to a fifo", [&](const fs::path& p) { fs::create_symlink(fifo, p); }, " is a FIFO, not a regular file"},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, " is a directory, not a regular file"},
      {"device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, " is a device, not a regular file"},
      {"unreadable",
       [](const fs::path& p) {
         std::ofstream(p) << "2\r\n5\r\n";
         fs::permissions(p, fs::perms::none);
       },
       ": Permission denied"},
  };
  for (const Planted& c : cases) {
    if (std::string_view(c.name) == "unreadable" && ::geteuid() == 0) continue;  // root reads it all the same
    const fs::path door32 = dir_ / "DOOR32.SYS";
    c.plant(door32);
    auto settings = Read({});
    ASSERT_TRUE(std::holds_alternative<platform::StartRefusal>(settings)) << c.name;
    const platform::StartRefusal& refusal = std::get<platform::StartRefusal>(settings);
    EXPECT_EQ(refusal.message, door32.string() + c.words) << c.name;
    EXPECT_TRUE(refusal.unusable_file) << c.name;
    fs::remove_all(door32);
  }
}

// What a DOOR32.SYS socket handle may be: only a connected stream socket is the caller's
// line; everything else is named for what it is, without a byte read or written.
TEST(Door32Socket, OnlyAConnectedStreamSocketIsTheCallersLine) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  EXPECT_EQ(platform::WhyNotACallerSocket(pair[0]), std::nullopt);
  int datagrams[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, datagrams), 0);
  const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  ASSERT_EQ(::listen(listening, 1), 0);
  const int unconnected = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int pipe_ends[2];
  ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
  const int file = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  const int directory = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int closed = ::dup(null);
  ::close(closed);
  const std::vector<std::pair<int, std::string>> refused = {
      {datagrams[0], "is a socket that is not a stream socket"},
      {listening, "is a listening socket"},
      {unconnected, "is a stream socket that is not connected"},
      {pipe_ends[0], "is a pipe"},
      {file, "is a regular file"},
      {directory, "is a directory"},
      {null, "is a device"},
      {closed, "is not an open descriptor"},
  };
  for (const auto& [fd, words] : refused) EXPECT_EQ(platform::WhyNotACallerSocket(fd), words) << words;

  LineSetting line = Socket(file, "/bbs/DOOR32.SYS");
  EXPECT_EQ(platform::CheckDoor32Socket(line),
            "/bbs/DOOR32.SYS line 2: handle " + std::to_string(file) + " is a regular file, not a connected stream socket");
  line.door32.clear();  // fd:N from KOVI_LINE: not this check's business
  EXPECT_EQ(platform::CheckDoor32Socket(line), std::nullopt);
  for (int fd : {pair[0], pair[1], datagrams[0], datagrams[1], listening, unconnected, pipe_ends[0], pipe_ends[1],
                 file, directory, null}) {
    ::close(fd);
  }
}

// KOVI_LINE_CODE and KOVI_TELNET say the caller's character set and telnet for the line
// DOOR32.SYS chose, which stays the line it chose.
TEST_F(Door32InStartDirectory, TheCallersCodeAndTelnetApplyToTheLineItChose) {
  struct Case {
    const char* door32;
    std::map<std::string, std::string, std::less<>> env;
    Backend backend;
    bool utf8;
    bool telnet;
  };
  const Case cases[] = {
      {"2\r\n5\r\n", {}, Backend::Fd, false, true},
      {"2\r\n5\r\n", {{"KOVI_LINE_CODE", "utf8"}}, Backend::Fd, true, true},
      {"2\r\n5\r\n", {{"KOVI_LINE_CODE", "cp437"}}, Backend::Fd, false, true},
      {"2\r\n5\r\n", {{"KOVI_TELNET", "off"}}, Backend::Fd, false, false},
      {"2\r\n5\r\n", {{"KOVI_LINE_CODE", "utf8"}, {"KOVI_TELNET", "off"}}, Backend::Fd, true, false},
      {"2\r\n-1\r\n", {}, Backend::Stdio, false, false},
      {"2\r\n-1\r\n", {{"KOVI_LINE_CODE", "utf8"}}, Backend::Stdio, true, false},
      {"2\r\n-1\r\n", {{"KOVI_TELNET", "on"}}, Backend::Stdio, false, true},
  };
  for (const Case& c : cases) {
    Write("DOOR32.SYS", c.door32);
    const auto settings = Read(c.env);
    ASSERT_TRUE(std::holds_alternative<platform::Settings>(settings)) << std::get<platform::StartRefusal>(settings).message;
    const LineSetting& line = std::get<platform::Settings>(settings).line;
    EXPECT_EQ(line.backend, c.backend) << c.door32;
    EXPECT_EQ(line.door32, (dir_ / "DOOR32.SYS").string()) << c.door32;
    EXPECT_EQ(line.utf8, c.utf8) << c.door32 << " " << c.env.size();
    EXPECT_EQ(line.telnet, c.telnet) << c.door32 << " " << c.env.size();
    if (line.backend == Backend::Fd) {
      EXPECT_EQ(line.fd, 5);
    }
  }
}

TEST_F(Door32InStartDirectory, NoFileNoLine) {
  auto settings = Read({});
  ASSERT_TRUE(std::holds_alternative<platform::Settings>(settings));
  EXPECT_EQ(std::get<platform::Settings>(settings).line.backend, Backend::None);
}

}  // namespace
