// DOS text files read line by line: CR LF and bare LF line ends, long lines cut with the
// rest skipped, a Ctrl-Z as the end of the text, and a last line without a line end.
#include "kit/files/text_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "kit/session/door_state.h"
#include "platform/sim/sim_platform.h"
#include "tests/kit/files/temp_dir.h"

namespace kovi {
namespace {

struct LinesCase {
  const char* name;
  std::string bytes;
  std::size_t max_length;
  std::vector<std::string> lines;  // every line read until TextEof
  friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
};

class TextFileLines : public ::testing::TestWithParam<LinesCase> {
 protected:
  void SetUp() override { ResetDoorState(sim_); }
  testing::TempDir dir_;
  platform::SimPlatform sim_{dir_.path().string()};
};

TEST_P(TextFileLines, ReadsEveryLineUntilTheEnd) {
  const LinesCase& c = GetParam();
  dir_.Write("T.TXT", c.bytes);
  TextFile text;
  ASSERT_TRUE(OpenTextFile(text, "t.txt"));  // found whatever the case of the name
  std::vector<std::string> lines;
  while (!TextEof(text) && lines.size() < 100) lines.push_back(ReadTextLine(text, c.max_length).str());
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(ReadTextLine(text, c.max_length), "");  // reading on at the end gives nothing
  CloseTextFile(text);
}

const std::string kLong = std::string(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileLines,
    ::testing::Values(
        LinesCase{"CrLf", "one\r\ntwo\r\n", 255, {"one", "two"}},
        LinesCase{"BareLf", "one\ntwo\n", 255, {"one", "two"}},
        LinesCase{"NoFinalLineEnd", "one\r\ntwo", 255, {"one", "two"}},
        LinesCase{"EmptyFile", "", 255, {}},
        LinesCase{"EmptyLinesCount", "\r\n\r\nx\r\n", 255, {"", "", "x"}},
        LinesCase{"CtrlZAtTheEnd", "one\r\ntwo\r\n\x1A", 255, {"one", "two"}},
        LinesCase{"CtrlZEndsALine", "one\r\ntwo\x1A", 255, {"one", "two"}},
        LinesCase{"NothingAfterCtrlZ", "one\r\n\x1Atwo\r\n", 255, {"one"}},
        LinesCase{"LoneCrIsACharacter", "a\rb\r\n", 255, {"a\rb"}},
        LinesCase{"CrBeforeTheEnd", "a\r", 255, {"a"}},
        LinesCase{"LongLineCutRestSkipped", "COM1-and-more\r\nnext\r\n", 4, {"COM1", "next"}},
        LinesCase{"CutBeforeTheCr", "abcd\r\nx", 3, {"abc", "x"}},
        LinesCase{"NeverMoreThan255", kLong + "\r\nend", 1000, {std::string(255, 'x'), "end"}},
        LinesCase{"LinesAcrossTheBuffer", std::string(600, 'y') + "\r\n" + std::string(700, 'z') + "\r\n", 10,
                  {std::string(10, 'y'), std::string(10, 'z')}},
        // A line end split between two reads, and a Ctrl-Z that is the first byte of one.
        LinesCase{"CrLfAcrossReads", std::string(4095, 'c') + "\r\nd\r\n", 3, {"ccc", "d"}},
        LinesCase{"CrAloneAtAReadsEnd", std::string(4095, 'c') + "\rd", 255, {std::string(255, 'c')}},
        LinesCase{"CtrlZAfterARead", std::string(4094, 'e') + "\r\n\x1A" + "more\r\n", 2, {"ee"}},
        LinesCase{"ManyReads", [] { std::string many; for (int i = 0; i < 90; ++i) many += "line " + std::to_string(i) + std::string(60, '.') + "\r\n"; return many; }(),
                  8, [] { std::vector<std::string> cut; for (int i = 0; i < 90; ++i) cut.push_back(("line " + std::to_string(i) + std::string(60, '.')).substr(0, 8)); return cut; }()}),
    [](const auto& p) { return std::string(p.param.name); });

// A text opened again starts afresh: nothing of the file read before is handed out.
TEST(TextFile, OpenedAgainItReadsOnlyTheNewFile) {
  testing::TempDir dir;
  platform::SimPlatform sim{dir.path().string()};
  ResetDoorState(sim);
  dir.Write("A.TXT", "first\r\nsecond\r\nthird\r\n");
  dir.Write("B.TXT", "other");
  TextFile text;
  ASSERT_TRUE(OpenTextFile(text, "a.txt"));
  EXPECT_EQ(ReadTextLine(text), "first");
  ASSERT_TRUE(OpenTextFile(text, "b.txt"));
  EXPECT_EQ(ReadTextLine(text), "other");
  EXPECT_TRUE(TextEof(text));
  EXPECT_FALSE(OpenTextFile(text, "missing.txt"));
  EXPECT_TRUE(TextEof(text));
  EXPECT_EQ(ReadTextLine(text), "");
}

TEST(TextFile, KeepsTheNameItWasOpenedWithAndFailsOnAMissingFile) {
  testing::TempDir dir;
  platform::SimPlatform sim{dir.path().string()};
  ResetDoorState(sim);
  dir.Write("A.TXT", "x");
  TextFile text;
  EXPECT_FALSE(OpenTextFile(text, "missing.txt"));
  ASSERT_TRUE(OpenTextFile(text, "a.txt"));
  EXPECT_EQ(text.name, "a.txt");
}

}  // namespace
}  // namespace kovi
