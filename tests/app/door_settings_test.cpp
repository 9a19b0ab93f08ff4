// norvel.cfg: keys, values, cutting, and the report on keys the door does not know.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/door_settings.h"
#include "kit/session/halt.h"
#include "tests/harness/door_session.h"

namespace norvel {
namespace {

using kovi::testing::DoorSession;

// Checks how settings text becomes fields of DoorSettings and how a file that cannot be used is
// reported. The fixture tests call ReadDoorSettings directly on a simulated door: Read writes
// norvel.cfg, parses it into a fresh DoorSettings and returns that, or lets kovi::ProgramStop
// through. The DoorSettingsSession tests run the whole door instead, in the order caller, Install,
// settings file, RunNorvel, and then compare what reached the screen, the caller, the diagnostics
// and the log. Both kinds work through global door state, which the fixture resets before each
// test.
class DoorSettingsTest : public ::testing::Test {
 protected:
  DoorSettingsTest() {
    kovi::ResetDoorState(s_.Sim());
    // The slash is part of ProgramDir, and the reports are expected to show the path as the door
    // directory plus "/norvel.cfg".
    kovi::Door().ProgramDir = s_.DoorDir().string() + "/";
  }
  DoorSettings Read(std::string_view cfg) {
    DoorSession::WriteFile(s_.DoorDir() / "norvel.cfg", cfg);
    DoorSettings settings;
    ReadDoorSettings(settings);
    return settings;
  }
  DoorSession s_;
};

// Calls ReadDoorSettings directly because Read would create the file. Its absence must neither
// throw nor change a field.
TEST_F(DoorSettingsTest, MissingFileKeepsTheStartValues) {
  DoorSettings settings;
  ReadDoorSettings(settings);
  EXPECT_EQ(settings.WINDOW_LENGTH, 0);
  EXPECT_TRUE(settings.BAR_1.empty());
}

TEST_F(DoorSettingsTest, ValuesAreStoredAsTheFieldsHoldThem) {
  DoorSettings s = Read("menu_x_pos = 12\r\n"
                        "MENU_Y_POS = $14\r\n"
                        "WINDOW_X_POS = 12abc\r\n"
                        "WINDOW_WIDTH = 300\r\n"
                        "WINDOW_LENGTH = -3\r\n"
                        "NORMAL_LEVEL = 65535\r\n"
                        "BAR_1 = 12345678901234567890\r\n"
                        "ASK_HIDDEN = no\r\n"
                        "START_FLAG = A1B2\r\n"
                        "TEXT_COLOR = 3\r\n"
                        "TEXT_COLOR = 5\r\n");
  EXPECT_EQ(s.MENU_X_POS, 12);
  EXPECT_EQ(s.MENU_Y_POS, 20);
  // A number with trailing letters is refused whole: "12abc" gives 0, not the leading 12.
  EXPECT_EQ(s.WINDOW_X_POS, 0);
  EXPECT_EQ(s.WINDOW_WIDTH, 300);
  // 300 is 0x12C, so the field keeps the full value while its low byte is 0x2C, or 44.
  EXPECT_EQ(s.WINDOW_WIDTH & 0xFF, 44);
  EXPECT_EQ(s.WINDOW_LENGTH, -3);
  // The cast compares the low 16 bits, so a signed 16-bit field that holds this value as -1 passes
  // too.
  EXPECT_EQ(static_cast<std::uint16_t>(s.NORMAL_LEVEL), 65535);
  // Twenty characters go in and the first sixteen stay; START_FLAG below is cut the same way, from
  // four characters to two.
  EXPECT_EQ(s.BAR_1.view(), "1234567890123456");
  EXPECT_EQ(s.ASK_HIDDEN.view(), "no");
  EXPECT_EQ(s.START_FLAG.view(), "A1");
  // The key stands twice in the file, and the later line wins.
  EXPECT_EQ(s.TEXT_COLOR, 5);
}

// A file longer than a read: keys on both sides of every read's end count, one cut by it
// as well, and a comment after the last key changes nothing.
TEST_F(DoorSettingsTest, AFileOfManyReadsIsReadToItsEnd) {
  std::string cfg = "MENU_X_POS = 3\r\n";
  for (int i = 0; i < 300; ++i) cfg += "; comment line " + std::to_string(i) + " of the settings file\r\n";
  while (cfg.size() % 4096 != 4090) cfg += ";";
  // The padding stops 6 bytes short of a multiple of 4096. CR LF takes two of them and "BAR_" the
  // other four, so the boundary falls inside the key's name, just before its "1".
  cfg += "\r\nBAR_1 = across\r\n";  // the value starts in one read and ends in the next
  for (int i = 0; i < 200; ++i) cfg += "; more\r\n";
  cfg += "TEXT_COLOR = 9\r\n; the end";
  ASSERT_GT(cfg.size(), 3 * 4096u);
  const DoorSettings s = Read(cfg);
  EXPECT_EQ(s.MENU_X_POS, 3);
  EXPECT_EQ(s.BAR_1.view(), "across");
  EXPECT_EQ(s.TEXT_COLOR, 9);
}

TEST_F(DoorSettingsTest, UnknownKeyStopsWithTheReport) {
  EXPECT_THROW(Read("BAR_1 = x\r\n; comment\r\nBAR_7 = y\r\n"), kovi::ProgramStop);
  EXPECT_EQ(s_.ScreenRow(1), "\xFE Error reading CTL " + s_.DoorDir().string() + "/norvel.cfg");
  EXPECT_EQ(s_.ScreenRow(2), "\xFE UnKnown identifier 'BAR_7' in line 3");
  EXPECT_EQ(s_.ScreenRow(3), "\xFE Please correct and run again!");
}

TEST(DoorSettingsSession, ReportEndsTheDoorWithExitInfoWrittenBack) {
  DoorSession s;
  s.Install();
  DoorSession::WriteFile(s.DoorDir() / "norvel.cfg", "WINDOW_LENGTH 10\r\n");
  // Run as a whole door, the stop does not come out as an exception: RunNorvel returns 0.
  EXPECT_EQ(s.RunNorvel(), 0);
  EXPECT_EQ(s.ScreenRow(2), "\xFE Missing '=' in line 1");
  EXPECT_EQ(kovi::Get(s.ReadExitInfoFile(), kovi::exit_info::TimeOfCreation), "10:00");
}

}  // namespace
}  // namespace norvel

namespace norvel {
namespace {

TEST(DoorSettingsSession, LineReportsReachTheCallerByteForByte) {
  struct Case {
    std::string cfg;
    std::string second;
  };
  for (const Case& c : {Case{"MENU_X_POS 1\r\n", "\xFE Missing '=' in line 1"},
                        Case{"; x\r\n= 1\r\n", "\xFE Missing identifier before '=' in line 2"},
                        Case{"bar_1 =\r\n", "\xFE Missing value for 'BAR_1' in line 1"}}) {
    DoorSession s;
    s.RemoteCaller(2400);
    s.Install();
    DoorSession::WriteFile(s.DoorDir() / "norvel.cfg", c.cfg);
    EXPECT_EQ(s.RunNorvel(), 0);
    // A malformed line is headed "CTL file", an unknown key only "CTL". Searching for the three
    // lines as one string also proves that nothing comes between them.
    std::string report = "\xFE Error reading CTL file " + s.DoorDir().string() + "/norvel.cfg\r\n" + c.second +
                         "\r\n\xFE Please correct and run again!\r\n";
    EXPECT_NE(s.CallerGot().find(report), std::string::npos) << c.second;
    EXPECT_EQ(s.ScreenRow(2), c.second);
  }
}

TEST(DoorSettingsSession, ReportReachesTheCallerByteForByte) {
  DoorSession s;
  s.RemoteCaller(2400);
  s.Install();
  DoorSession::WriteFile(s.DoorDir() / "norvel.cfg", "; layout\r\nMENU_X_POS = 1\r\nBAR_9 = oops\r\n");
  EXPECT_EQ(s.RunNorvel(), 0);
  std::string report = "\xFE Error reading CTL " + s.DoorDir().string() + "/norvel.cfg\r\n" +
                       "\xFE UnKnown identifier 'BAR_9' in line 3\r\n" + "\xFE Please correct and run again!\r\n";
  EXPECT_NE(s.CallerGot().find(report), std::string::npos);
  EXPECT_EQ(s.ScreenRow(1), "\xFE Error reading CTL " + s.DoorDir().string() + "/norvel.cfg");
  EXPECT_EQ(kovi::Get(s.ReadExitInfoFile(), kovi::exit_info::TimeOfCreation), "10:00");
}

}  // namespace
}  // namespace norvel

namespace norvel {
namespace {

using kovi::testing::DoorSession;

// The reports of norvel.cfg reach the caller, the local console and standard error,
// which is all a node without a console shows the sysop.
TEST(DoorSettingsSession, ReportReachesStandardErrorToo) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  DoorSession::WriteFile(s.DoorDir() / "norvel.cfg", "BAR_1 = x\r\nBAR_7 = y\r\n");
  EXPECT_EQ(s.RunNorvel(), 0);
  const std::string report = "\xFE Error reading CTL " + s.DoorDir().string() +
                             "/norvel.cfg\n\xFE UnKnown identifier 'BAR_7' in line 2\n\xFE Please correct and run again!\n";
  // Lines end in LF alone here, but in CR LF for the caller.
  EXPECT_NE(s.Sim().DiagnosticText().find(report), std::string::npos) << s.Sim().DiagnosticText();
  EXPECT_NE(s.CallerGot().find("\xFE UnKnown identifier 'BAR_7' in line 2\r\n"), std::string::npos);
}

// Without norvel.cfg the door runs on its defaults, and says so where the caller does not
// see it: standard error and the BBS log.
TEST(DoorSettingsSession, MissingFileIsAWarningOnStandardErrorAndInTheLog) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  // Done after Install, so that a settings file put there by it is gone as well.
  std::filesystem::remove(s.DoorDir() / "norvel.cfg");
  s.RunNorvel();
  const std::string path = s.DoorDir().string() + "/norvel.cfg";
  EXPECT_NE(s.Sim().DiagnosticText().find("\xFE Warning: " + path + " not found, the door runs on its defaults\n"),
            std::string::npos)
      << s.Sim().DiagnosticText();
  EXPECT_NE(s.LogText().find(" Warning: " + path + " not found, the door runs on its defaults.\r\n"), std::string::npos)
      << s.LogText();
  EXPECT_EQ(s.CallerGot().find("Warning"), std::string::npos);
  EXPECT_TRUE(kovi::Door().SessionOpen) << "the door went on";
}

}  // namespace
}  // namespace norvel
