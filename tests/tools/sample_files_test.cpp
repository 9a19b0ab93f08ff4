// The sample files that ship with the door and the sample BBS that the demo builds:
// they must stay readable by the door and fit the screen layout they are made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "kit/files/language_ra.h"
#include "kit/session/config_ra.h"
#include "kit/session/exit_info.h"
#include "kit/session/limits_ra.h"
#include "kit/session/useron_bbs.h"

#include "tests/harness/file_text.h"

namespace {

namespace fs = std::filesystem;

// Checks two sets of files: the door's samples in the source tree, and the BBS files that
// make-sample-bbs writes into a temporary directory. The door's files go through Contents and,
// where they are text, DosLines, which report format errors as they read. The SampleBbs fixture
// runs the script once for its suite, and its tests then only read the result, picking fields out
// of the binary images by offset. The remote test runs the script again by itself, with a speed
// set and the printed summary captured.
std::string Contents(const fs::path& path) {
  EXPECT_TRUE(fs::is_regular_file(path)) << path;
  return kovi::testing::FileText(path);
}

fs::path DoorFile(std::string_view name) { return fs::path(KOVI_SOURCE_DIR) / "sample" / "door" / name; }

// Lines of a DOS text file; every line must end in CR LF.
std::vector<std::string> DosLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "unterminated last line";
    // Without this break, npos + 2 would wrap round to 1 and the loop would start over near the
    // top of the text.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    // A line feed without its carriage return does not end a line here, so it shows up inside one:
    // "a\nb\r\n" gives the single line "a\nb".
    EXPECT_EQ(lines.back().find('\n'), std::string::npos) << "bare line feed in: " << lines.back();
    start = end + 2;
  }
  return lines;
}

std::string Trimmed(std::string_view s) {
  // NUL and 0xFF count as blanks too, so a value padded with either comes out shorter.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\xFF'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// The settings as the door's control-file reader sees them.
std::map<std::string, std::string> ReadSettings() {
  std::map<std::string, std::string> settings;
  for (std::string line : DosLines(Contents(DoorFile("norvel.cfg")))) {
    // A semicolon starts a comment: "KEY = 5 ; note" becomes "KEY = 5". With no semicolon, find
    // gives npos and substr keeps the whole line.
    line = Trimmed(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    std::size_t equals = line.find('=');
    EXPECT_NE(equals, std::string::npos) << line;
    // Only the first equals sign splits the line, so a value may contain more of them.
    settings[Trimmed(line.substr(0, equals))] = Trimmed(line.substr(equals + 1));
  }
  return settings;
}

TEST(DoorSamples, ConfigurationGivesEveryKeyOnce) {
  const std::set<std::string> keys = {
      "MENU_X_POS", "MENU_Y_POS", "WINDOW_X_POS", "WINDOW_Y_POS", "WINDOW_LENGTH", "WINDOW_WIDTH",
      "TEXT_COLOR", "MENU_COLOR", "LIGHTBAR_FOREGROUND_COLOR", "LIGHTBAR_BACKGROUND_COLOR", "BAR_1", "BAR_2",
      "BAR_3", "BAR_4", "BAR_5", "BAR_6", "ASK_HIDDEN", "HIDDEN_LEVEL", "NORMAL_LEVEL", "START_FLAG",
      "NORMAL_FLAG"};
  std::map<std::string, std::string> settings = ReadSettings();
  std::set<std::string> given;
  for (const auto& [key, value] : settings) given.insert(key);
  // Comparing whole sets catches a missing key as well as one that is not in the list.
  EXPECT_EQ(given, keys);
  for (std::string_view bar : {"BAR_1", "BAR_2", "BAR_3", "BAR_4", "BAR_5", "BAR_6"}) {
    // The size is taken after Trimmed, so a bar that begins or ends in a space, NUL or 0xFF would
    // come out below 16.
    EXPECT_EQ(settings[std::string(bar)].size(), 16u) << bar << " keeps its full width after trimming";
  }
}

TEST(DoorSamples, RulesFitTheWindow) {
  std::map<std::string, std::string> settings = ReadSettings();
  // A missing setting reads as an empty string, on which stoul throws, and that fails the test.
  std::size_t width = std::stoul(settings["WINDOW_WIDTH"]);
  std::vector<std::string> lines = DosLines(Contents(DoorFile("NORVEL.TXT")));
  EXPECT_GT(lines.size(), std::stoul(settings["WINDOW_LENGTH"])) << "more than one page";
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), width) << line;
    EXPECT_EQ(line.find('`'), std::string::npos) << "no display codes in: " << line;
  }
}

// The final letters of the escape sequences in a screen, in order.
std::string SequenceFinals(const std::string& screen) {
  std::string finals;
  for (std::size_t at = screen.find("\x1b["); at != std::string::npos; at = screen.find("\x1b[", at + 1)) {
    // Skips the parameters, digits and semicolons, to reach the letter that ends the sequence:
    // "\x1b[1;33m" followed by "\x1b[5C" gives "mC". A sequence cut off by the end of the screen
    // adds nothing.
    std::size_t end = screen.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos) finals += screen[end];
  }
  return finals;
}

TEST(DoorSamples, ScreensAreCp437AnsiThatTheDoorPassesThrough) {
  for (std::string_view name : {"norvel.ans", "ask1.ans", "ask2.ans"}) {
    std::string screen = Contents(DoorFile(name));
    // The closing reset keeps the screen's last colours from carrying over into what is written
    // next.
    EXPECT_TRUE(screen.ends_with("\x1b[0m")) << name;
    EXPECT_EQ(screen.find('`'), std::string::npos) << name << ": a back-quote starts a display code";
    for (char c : {'\x0C', '\x16', '\x19'}) {
      EXPECT_EQ(screen.find(c), std::string::npos) << name << ": AVATAR command byte " << int(c);
    }
    // These two bytes begin the UTF-8 form of U+2540 to U+257F, which includes the double-line box
    // characters.
    EXPECT_EQ(screen.find("\xE2\x95"), std::string::npos) << name << ": box drawing in UTF-8";
  }
  for (std::string_view name : {"ask1.ans", "ask2.ans"}) {
    std::string finals = SequenceFinals(Contents(DoorFile(name)));
    // H and f move to an absolute position and J erases parts of the screen, so any of them would
    // reach outside the window. norvel.ans is not held to this.
    EXPECT_EQ(finals.find_first_of("HfJ"), std::string::npos)
        << name << " draws inside the window, relative to where it starts: " << finals;
  }
}

// The demo's BBS, built with the rafile of this build.
class SampleBbs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One directory per process: test runners may run the cases of this suite at once.
    out_ = fs::path(::testing::TempDir()) / ("sample_bbs_" + std::to_string(getpid()));
    // A process id can come round again, so a directory left by an earlier run is cleared first.
    fs::remove_all(out_);
    std::string command = "bash '" KOVI_SOURCE_DIR "/sample/make-sample-bbs' '" KOVI_BINARY_DIR
                          "/tools/rafile' '" + out_.string() + "' > /dev/null";
    // Only stored here; each test asserts that it is 0 before it opens a file, so a failed script
    // is reported as such and not as missing files.
    status_ = std::system(command.c_str());
  }
  static void TearDownTestSuite() { fs::remove_all(out_); }

  static std::string File(std::string_view name) { return Contents(out_ / "RA" / name); }
  static std::string Text(const std::string& image, kovi::TextField f) {
    // A text field is a length byte followed by its characters: 5, then "08:00". The cast keeps a
    // length above 127 from turning negative.
    return image.substr(f.offset + 1, static_cast<unsigned char>(image[f.offset]));
  }
  static unsigned Word(const std::string& image, std::size_t at) {
    // Low byte first: the bytes 00 02 give 0x200. The casts stop a byte of 0x80 or more from being
    // sign-extended.
    return static_cast<unsigned char>(image[at]) | static_cast<unsigned char>(image[at + 1]) << 8;
  }

  static inline fs::path out_;
  static inline int status_ = -1;
};

TEST_F(SampleBbs, SystemFilesNameTheSystemDirectory) {
  ASSERT_EQ(status_, 0);
  std::string config = File("CONFIG.RA");
  // The size is asserted before any field is read, since the offsets below index straight into the
  // string.
  ASSERT_EQ(config.size(), kovi::kConfigSize);
  EXPECT_EQ(Word(config, 0), 0x200u);
  EXPECT_EQ(Text(config, kovi::config_ra::SystemPathField), "C:\\RA\\");
  EXPECT_EQ(Text(config, kovi::config_ra::LogPath), "C:\\RA\\RA.LOG");
  EXPECT_EQ(config[kovi::config_ra::MultiNodeSystem.offset], 0);
  EXPECT_EQ(Text(config, kovi::config_ra::PagingStartOf(1)), "08:00");
  std::string language = File("LANGUAGE.RA");
  ASSERT_EQ(language.size(), kovi::kLanguageRecordSize);
  EXPECT_EQ(Text(language, kovi::language_ra::RalFile), "C:\\RA\\ENGLISH.RAL");
  EXPECT_EQ(File("MODEM.RA").size(), kovi::kModemSize);
}

TEST_F(SampleBbs, LimitsHaveSixLevels) {
  ASSERT_EQ(status_, 0);
  std::string limits = File("LIMITS.RA");
  ASSERT_EQ(limits.size(), 6 * kovi::kLimitsRecordSize);
  std::vector<unsigned> levels;
  for (std::size_t r = 0; r < 6; ++r) levels.push_back(Word(limits, r * kovi::kLimitsRecordSize));
  EXPECT_EQ(levels, (std::vector<unsigned>{5, 10, 20, 50, 100, 32000}));
  // Record 1 is the level with security 10. Its 30 minutes agree with the security and time limit
  // that EXITINFO.BBS gives the sample caller.
  EXPECT_EQ(Word(limits, kovi::kLimitsRecordSize + kovi::limits_ra::MinutesPerDay.offset), 30u);
}

TEST_F(SampleBbs, DropFilesHoldTheLocalCaller) {
  ASSERT_EQ(status_, 0);
  namespace ei = kovi::exit_info;
  std::string exit_info = File("EXITINFO.BBS");
  ASSERT_EQ(exit_info.size(), kovi::kExitInfoSize);
  // A speed of 0 means a local caller, which DORINFO1.DEF expresses as COM0 in its fourth line.
  EXPECT_EQ(Word(exit_info, ei::BaudRate.offset), 0u);
  EXPECT_EQ(Text(exit_info, ei::UserName), "Sample Caller");
  EXPECT_EQ(Text(exit_info, ei::UserLocation), "Springfield");
  EXPECT_EQ(exit_info[ei::UserAttributes.offset], 8);
  EXPECT_EQ(Word(exit_info, ei::UserSecurity.offset), 10u);
  EXPECT_EQ(Word(exit_info, ei::TimeLimit.offset), 30u);
  // Menu stack entries count from 1, so a top of 2 makes NEWUSER the current menu, above MAIN.
  EXPECT_EQ(exit_info[ei::MenuStackTop.offset], 2);
  EXPECT_EQ(Text(exit_info, ei::MenuStackEntry(1)), "MAIN");
  EXPECT_EQ(Text(exit_info, ei::MenuStackEntry(2)), "NEWUSER");
  EXPECT_EQ(exit_info[ei::StatusLinePage.offset], 1);
  std::string user_on = File("USERON.BBS");
  ASSERT_EQ(user_on.size(), kovi::kUserOnSize);
  EXPECT_EQ(Text(user_on, kovi::useron_bbs::Name), "Sample Caller");
  EXPECT_EQ(user_on[kovi::useron_bbs::Line.offset], 1);
  std::vector<std::string> dor_info = DosLines(File("DORINFO1.DEF"));
  ASSERT_GE(dor_info.size(), 4u);
  EXPECT_EQ(dor_info[3], "COM0");
}

// With SAMPLE_BAUD the sample caller is a remote one, and every file and the summary
// the script prints say so.
TEST(SampleBbsRemote, EveryFileAndTheSummaryGiveTheSpeed) {
  fs::path out = fs::path(::testing::TempDir()) / ("sample_remote_" + std::to_string(getpid()));
  fs::remove_all(out);
  // The summary lies beside the output directory, not in it, and so has to be removed separately
  // at the end.
  fs::path summary = out.string() + ".txt";
  // The assignment before bash sets the variable for this one command and leaves the test's own
  // environment alone.
  std::string command = "SAMPLE_BAUD=38400 bash '" KOVI_SOURCE_DIR "/sample/make-sample-bbs' '" KOVI_BINARY_DIR
                        "/tools/rafile' '" + out.string() + "' > '" + summary.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string exit_info = Contents(out / "RA" / "EXITINFO.BBS");
  ASSERT_EQ(exit_info.size(), kovi::kExitInfoSize);
  std::size_t at = kovi::exit_info::BaudRate.offset;
  // 38400 is 0x9600, bytes 00 96. The high byte is above 0x7F, so without the cast it would be
  // negative where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(exit_info[at]) | static_cast<unsigned char>(exit_info[at + 1]) << 8, 38400);
  std::vector<std::string> dor_info = DosLines(Contents(out / "RA" / "DORINFO1.DEF"));
  ASSERT_GE(dor_info.size(), 5u);
  EXPECT_EQ(dor_info[3], "COM1");
  EXPECT_EQ(dor_info[4], "38400 BAUD,N,8,1");
  std::string said = Contents(summary);
  EXPECT_EQ(said.find("local session"), std::string::npos) << said;
  EXPECT_NE(said.find("38400 bps"), std::string::npos) << said;
  fs::remove_all(out);
  fs::remove(summary);
}

}  // namespace
