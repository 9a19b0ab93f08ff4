// DOS text files read line by line: CR LF and bare LF line ends, long lines cut with the
// rest skipped, a Ctrl-Z as the end of the text, and a last line without a line end.
#include "kit/files/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <random>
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
        LinesCase{"CrKeptAcrossReads", std::string(4000, 'x') + "\n" + std::string(94, 'c') + "\rd\r\n", 255,
                  {std::string(255, 'x'), std::string(94, 'c') + "\rd"}},
        LinesCase{"CtrlZAfterARead", std::string(4094, 'e') + "\r\n\x1A" + "more\r\n", 2, {"ee"}},
        LinesCase{"ManyReads", [] { std::string many; for (int i = 0; i < 90; ++i) many += "line " + std::to_string(i) + std::string(60, '.') + "\r\n"; return many; }(),
                  8, [] { std::vector<std::string> cut; for (int i = 0; i < 90; ++i) cut.push_back(("line " + std::to_string(i) + std::string(60, '.')).substr(0, 8)); return cut; }()}),
    [](const auto& p) { return std::string(p.param.name); });

// The lines a byte-at-a-time reader finds: every byte before the LF, a CR kept only when
// another byte of the line follows it, cut to `max_length` (at most 255); a Ctrl-Z ends the
// text.
std::vector<std::string> LinesOneByteAtATime(const std::string& bytes, std::size_t max_length) {
  max_length = std::min<std::size_t>(max_length, 255);
  std::vector<std::string> lines;
  std::string line;
  bool pending_cr = false, any = false;
  for (const char c : bytes) {
    if (c == '\x1A') break;
    any = true;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      pending_cr = any = false;
      continue;
    }
    if (pending_cr && line.size() < max_length) line += '\r';
    pending_cr = c == '\r';
    if (!pending_cr && line.size() < max_length) line += c;
  }
  if (any) lines.push_back(line);
  return lines;
}

// Texts of line ends, lone CRs, Ctrl-Zs and runs of letters, from one to three reads long,
// read with every kind of cut: the same lines as a reader taking a byte at a time.
TEST(TextFile, LinesOfAnyMixMatchAByteAtATimeReader) {
  testing::TempDir dir;
  platform::SimPlatform sim{dir.path().string()};
  ResetDoorState(sim);
  std::mt19937 random(21);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 3 * 4096 + 7)(random);
    while (bytes.size() < length) {
      switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0: bytes += "\r\n"; break;
        case 1: bytes += '\n'; break;
        case 2: bytes += '\r'; break;
        case 3: bytes += "\r\r"; break;
        case 4: if (round % 4 == 0) bytes += '\x1A'; break;
        default: bytes += std::string(std::uniform_int_distribution<std::size_t>(1, 400)(random), 'a' + round % 26);
      }
    }
    const std::size_t max_length = std::array<std::size_t, 5>{1, 3, 80, 255, 1000}[round % 5];
    dir.Write("T.TXT", bytes);
    TextFile text;
    ASSERT_TRUE(OpenTextFile(text, "t.txt"));
    std::vector<std::string> lines;
    while (!TextEof(text) && lines.size() < 20000) lines.push_back(ReadTextLine(text, max_length).str());
    ASSERT_EQ(lines, LinesOneByteAtATime(bytes, max_length)) << "round " << round;
    EXPECT_EQ(ReadTextLine(text, max_length), "");
    CloseTextFile(text);
  }
}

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
