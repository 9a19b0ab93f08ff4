// Reading KEY = VALUE control files, and the three-line reports on malformed lines.
#include <gtest/gtest.h>

#include <vector>

#include "kit/session/control_file.h"
#include "kit/session/halt.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

// Each test writes its text to test.ctl in the door directory and feeds it to ReadControlLine,
// with the line number held by the test. ReadAll collects pairs until the reader signals the end;
// Report expects a ProgramStop instead and then takes rows 1 to 3 of the simulated screen. No
// session is run: both call the reader directly on the door state the constructor resets.
struct Pair {
  std::string key;
  std::string value;
  int line;
  bool operator==(const Pair&) const = default;
};

class ControlFileTest : public ::testing::Test {
 protected:
  ControlFileTest() { ResetDoorState(s_.Sim()); }
  std::string Path() const { return (s_.DoorDir() / "test.ctl").string(); }
  std::vector<Pair> ReadAll(std::string_view text) {
    DoorSession::WriteFile(Path(), text);
    ControlFile file;
    EXPECT_TRUE(OpenControlFile(file, Path()));
    std::vector<Pair> pairs;
    std::uint16_t line = 0;
    ShortString key, value;
    while (!ReadControlLine(file, line, key, value)) pairs.push_back({key.str(), value.str(), line});
    // At the end of the file the reader must clear both strings, not leave the last pair in them.
    EXPECT_TRUE(key.empty() && value.empty());
    CloseControlFile(file);
    return pairs;
  }
  // Reads until the reader stops the program; the local screen then holds the report.
  std::vector<std::string> Report(std::string_view text) {
    DoorSession::WriteFile(Path(), text);
    ControlFile file;
    EXPECT_TRUE(OpenControlFile(file, Path()));
    std::uint16_t line = 0;
    ShortString key, value;
    EXPECT_THROW(while (!ReadControlLine(file, line, key, value)) {}, ProgramStop);
    return {s_.ScreenRow(1), s_.ScreenRow(2), s_.ScreenRow(3)};
  }
  DoorSession s_;
};

TEST_F(ControlFileTest, ReadsPairsSkippingCommentsAndBlankLines) {
  EXPECT_EQ(ReadAll("; settings\r\n"
                    " \t \r\n"
                    "menu_color = 7\r\n"
                    "BAR_1 = Next page ; the upper bar\r\n"
                    "ASK_HIDDEN=a=b\r\n"
                    "LAST = no line end"),
            (std::vector<Pair>{{"MENU_COLOR", "7", 3},
                               {"BAR_1", "Next page", 4},
                               {"ASK_HIDDEN", "a=b", 5},
                               {"LAST", "no line end", 6}}));
}

TEST_F(ControlFileTest, EmptyFileEndsAtOnce) { EXPECT_TRUE(ReadAll("").empty()); }

TEST_F(ControlFileTest, MalformedLinesAreReportedWithTheirNumber) {
  struct Case {
    std::string text;
    std::string second;
  };
  for (const Case& c : {Case{"; only a comment\r\n\r\nNO_EQUALS here\r\n", "\xFE Missing '=' in line 3"},
                        Case{"= 7\r\n", "\xFE Missing identifier before '=' in line 1"},
                        Case{"a=1\r\nmenu_color =   ; nothing\r\n", "\xFE Missing value for 'MENU_COLOR' in line 2"}}) {
    std::vector<std::string> report = Report(c.text);
    EXPECT_EQ(report[0], "\xFE Error reading CTL file " + Path());
    EXPECT_EQ(report[1], c.second);
    EXPECT_EQ(report[2], "\xFE Please correct and run again!");
    // Report reads fixed rows, so the earlier report must be gone before the next case prints.
    s_.Sim().Console().ClrScr();
    Door().Stopped = false;  // each case stands for a program run of its own
  }
}

}  // namespace
}  // namespace kovi
