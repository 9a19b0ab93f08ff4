// Reading .RAL language files back with rafile: "show" prints every text as "rafile ral"
// takes it, so that writing what it prints gives the same bytes; a file that is not laid
// out as a .RAL file is refused with what is wrong; "diff" names each text that differs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/util/byte_image.h"
#include "tests/harness/file_text.h"
#include "tests/harness/shell_word.h"
#include "tests/tools/rafile_runner.h"
#include "tools/rafile/cli.h"
#include "tools/rafile/field_text.h"
#include "tools/rafile/read_commands.h"

namespace rafile {
namespace {

namespace fs = std::filesystem;
using kovi::testing::FileText;
using kovi::testing::ShellWord;

class RalRead : public testing::RafileRunner {
 protected:
  std::vector<std::string> OutputLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void WriteBytes(std::string_view name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
};

struct RalCase {
  const char* name;
  std::vector<std::string> values;  // the texts given to "rafile ral"
  std::vector<std::string> shown;   // what show prints; the values themselves when empty
};

void PrintTo(const RalCase& c, std::ostream* os) { *os << c.name; }

// Every byte value in one text or two, each written with the escapes show uses.
std::vector<std::string> EveryByte() {
  std::string low, high;
  for (int b = 0; b < 128; ++b) low += static_cast<char>(b);
  for (int b = 128; b < 256; ++b) high += static_cast<char>(b);
  return {"1:0:" + EscapeText(low), "2:255:" + EscapeText(high)};
}

// Texts of 254 and 253 characters up to one of 255 that starts at offset 65280, the last
// one an index word can reach: the file is 65536 bytes, the most a .RAL file can have.
std::vector<std::string> UpToTheLastOffset() {
  std::vector<std::string> values;
  for (int k = 1; k <= 254; ++k) {
    values.push_back(std::to_string(k) + ":" + std::to_string(k % 256) + ":" + std::string(k <= 252 ? 254 : 253, 'a' + k % 26));
  }
  values.push_back("255:7:" + std::string(255, 'z'));
  return values;
}

class RalRoundTrip : public RalRead, public ::testing::WithParamInterface<RalCase> {};

TEST_P(RalRoundTrip, WritingWhatShowPrintsGivesTheSameFile) {
  const RalCase& c = GetParam();
  std::vector<std::string> write = {"ral", Path("ENGLISH.RAL")};
  write.insert(write.end(), c.values.begin(), c.values.end());
  ASSERT_EQ(Run(write), kExitOk) << err_.str();

  ASSERT_EQ(Run({"show", Path("ENGLISH.RAL")}), kExitOk) << err_.str();
  EXPECT_EQ(err_.str(), "");
  std::vector<std::string> lines = OutputLines();
  EXPECT_EQ(lines, c.shown.empty() ? c.values : c.shown);
  std::vector<std::string> again = {"ral", Path("COPY.RAL")};
  again.insert(again.end(), lines.begin(), lines.end());
  ASSERT_EQ(Run(again), kExitOk) << err_.str();
  EXPECT_EQ(Contents("COPY.RAL"), Contents("ENGLISH.RAL"));
  EXPECT_EQ(Run({"diff", Path("ENGLISH.RAL"), Path("COPY.RAL")}), kExitOk) << out_.str();
  EXPECT_EQ(out_.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RalRoundTrip,
    ::testing::Values(
        RalCase{"ColoursAndAKeyPrompt",
                {"1:0x1F:Yes", "2:0:No", "68:14:YN= Continue? [Yes/no/=]\\xFF"},
                {"1:31:Yes", "2:0:No", "68:14:YN= Continue? [Yes/no/=]\\xFF"}},
        RalCase{"EveryByte", EveryByte(), {}},
        // A backslash before anything but a backslash or xHH is itself; show doubles each.
        RalCase{"Backslashes",
                {"1:0:C:\\RA\\", "2:0:\\\\x41", "3:0:\\\\\\x8E:x", "4:0:\\"},
                {"1:0:C:\\\\RA\\\\", "2:0:\\\\x41", "3:0:\\\\\\x8E:x", "4:0:\\\\"}},
        // Numbers with neither colour nor text are what the writer gives for a number left
        // out; the last is kept, as it is the count. A colour alone, or filler, is a text.
        RalCase{"EmptyTextsAndFiller",
                {"2:0:", "3:12:", "5:0:\\xFF\\x00", "6:0:six", "9:0:"},
                {"3:12:", "5:0:\\xFF\\x00", "6:0:six", "9:0:"}},
        RalCase{"NoTexts", {}, {}},
        RalCase{"OnlyAnEmptyLast", {"4:0:"}, {}},
        RalCase{"UpToTheLastOffset", UpToTheLastOffset(), {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RalRead, TheLastOffsetCaseFillsTheFile) {
  std::vector<std::string> write = {"ral", Path("full.ral")};
  for (const std::string& value : UpToTheLastOffset()) write.push_back(value);
  ASSERT_EQ(Run(write), kExitOk) << err_.str();
  const std::string file = Contents("full.ral");
  ASSERT_EQ(file.size(), kMostOneRecordBytes);
  EXPECT_EQ(static_cast<unsigned char>(file[2 * 255]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(file[2 * 255 + 1]), 0xFF);
}

TEST_F(RalRead, TheKindIsToldFromTheNameInAnyCaseOrGiven) {
  ASSERT_EQ(Run({"ral", Path("Deutsch.Ral"), "3:7:drei"}), kExitOk) << err_.str();
  EXPECT_EQ(Run({"show", Path("Deutsch.Ral")}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "3:7:drei\n");
  fs::rename(dir_ / "Deutsch.Ral", dir_ / "texts");
  EXPECT_EQ(Run({"show", Path("texts")}), kExitUsage);
  EXPECT_NE(err_.str().find(", pagestat or ral\n"), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"show", Path("texts"), "ral"}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "3:7:drei\n");
  // A .RAL file is not a record file of some size, nor a record file a .RAL file.
  ASSERT_EQ(Run({"modem", Path("MODEM.RA")}), kExitOk);
  fs::copy_file(dir_ / "MODEM.RA", dir_ / "MODEM.RAL");
  EXPECT_EQ(Run({"show", Path("MODEM.RAL")}), kExitUsage);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "rafile: " + Path("MODEM.RAL") + ": counts no texts, but holds 1157 bytes after the count\n");
}

struct Malformed {
  const char* name;
  std::string bytes;
  std::string message;  // after "rafile: PATH"
};

void PrintTo(const Malformed& c, std::ostream* os) { *os << c.name; }

std::string Words(std::initializer_list<unsigned> words) {
  std::string bytes;
  for (unsigned w : words) bytes += {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
  return bytes;
}

class RalRefused : public RalRead, public ::testing::WithParamInterface<Malformed> {};

TEST_P(RalRefused, NamesTheFileAndWhatIsWrong) {
  const Malformed& c = GetParam();
  WriteBytes("BAD.RAL", c.bytes);
  EXPECT_EQ(Run({"show", Path("BAD.RAL")}), kExitUsage);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "rafile: " + Path("BAD.RAL") + c.message + "\n");
  ASSERT_EQ(Run({"ral", Path("GOOD.RAL"), "1:0:x"}), kExitOk);
  EXPECT_EQ(Run({"diff", Path("GOOD.RAL"), Path("BAD.RAL")}), kExitUsage);
  EXPECT_EQ(err_.str(), "rafile: " + Path("BAD.RAL") + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, RalRefused,
    ::testing::Values(
        Malformed{"Empty", "", " is 0 bytes, too short for the count of texts of a .RAL file"},
        Malformed{"OneByte", "\x01", " is 1 byte, too short for the count of texts of a .RAL file"},
        Malformed{"CountTooLargeForTheSize", Words({3}) + "\x08",
                  " counts 3 texts, whose index needs 8 bytes, but the file is 3 bytes: not a .RAL file, or cut short"},
        Malformed{"NoTextsButBytes", Words({0}) + "xy", ": counts no texts, but holds 2 bytes after the count"},
        Malformed{"IndexPointsOutside", Words({1, 100}) + "\x07x",
                  ": text 1 starts at offset 100, outside the file of 6 bytes"},
        // Text 1 would end where text 2 starts, far past the file's end.
        Malformed{"LaterTextOutside", Words({2, 6, 100}) + "\x07x",
                  ": text 2 starts at offset 100, outside the file of 8 bytes"},
        Malformed{"LastTextOnTheEnd", Words({2, 6, 8}) + "\x07x",
                  ": text 2 starts at offset 8, outside the file of 8 bytes"},
        Malformed{"GapAfterTheIndex", Words({1, 5}) + std::string("\0\x07x", 3),
                  ": text 1 starts at offset 5, not right after the index at 4"},
        Malformed{"TextsOutOfOrder", Words({2, 6, 6}) + "\x07x",
                  ": text 1 has no room for its colour byte: the next text starts at offset 6, this one at 6"},
        Malformed{"TextTooLong", Words({1, 4}) + "\x07" + std::string(256, 'x'),
                  ": text 1 is 256 characters long, more than 255"},
        Malformed{"TooLarge", Words({1, 4}) + std::string(65533, 'x'),
                  " is 65537 bytes, more than the 65536 bytes such a file may have"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RalRead, OnlyARegularFileIsRead) {
  fs::create_directory(dir_ / "DIR.RAL");
  EXPECT_EQ(Run({"show", Path("DIR.RAL")}), kExitUsage);
  EXPECT_NE(err_.str().find("DIR.RAL is a directory, not a regular file"), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"show", Path("MISSING.RAL")}), kExitUsage);
  EXPECT_NE(err_.str().find("cannot read " + Path("MISSING.RAL")), std::string::npos) << err_.str();
}

TEST_F(RalRead, DiffNamesEachTextThatDiffers) {
  ASSERT_EQ(Run({"ral", Path("A.RAL"), "1:0:x", "2:7:same", "3:0:old", "4:0:\\x8E"}), kExitOk);
  ASSERT_EQ(Run({"ral", Path("B.RAL"), "1:0:x", "2:14:same", "3:0:new", "4:0:\\x8E", "6:0:six"}), kExitOk);
  EXPECT_EQ(Run({"diff", Path("A.RAL"), Path("B.RAL")}), kExitDiffers);
  EXPECT_EQ(out_.str(), "2: 7:same -> 14:same\n3: 0:old -> 0:new\n5: (none) -> 0:\n6: (none) -> 0:six\n");
  EXPECT_EQ(Run({"diff", Path("B.RAL"), Path("A.RAL")}), kExitDiffers);
  EXPECT_EQ(out_.str(), "2: 14:same -> 7:same\n3: 0:new -> 0:old\n5: 0: -> (none)\n6: 0:six -> (none)\n");
}

// Offset 255 has two index words, 255 and 256: the same texts, but not the same file.
TEST_F(RalRead, DiffTellsIndexWordsApartThatReadTheSame) {
  ASSERT_EQ(Run({"ral", Path("A.RAL"), "1:0:" + std::string(248, 'a'), "2:3:b"}), kExitOk);
  std::string other = Contents("A.RAL");
  ASSERT_EQ(kovi::ReadWord(std::vector<std::uint8_t>(other.begin(), other.end()), 4), 255);
  other[4] = 0x00;
  other[5] = 0x01;
  WriteBytes("B.RAL", other);
  ASSERT_EQ(Run({"show", Path("B.RAL")}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "1:0:" + std::string(248, 'a') + "\n2:3:b\n");
  EXPECT_EQ(Run({"diff", Path("A.RAL"), Path("B.RAL")}), kExitDiffers);
  EXPECT_EQ(out_.str(), "the same texts, but 2 byte(s) of the index differ, the first at offset 4\n");
}

// The sample BBS's own language file, shown and written back by the programs themselves
// the way the page and the help say.
TEST(RalSample, TheSampleBbsLanguageFileComesBackByteForByte) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("ral_sample_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string rafile = ShellWord(KOVI_BINARY_DIR "/tools/rafile");
  const std::string ral = ShellWord((dir / "RA" / "ENGLISH.RAL").string());
  const std::string copy = ShellWord((dir / "COPY.RAL").string());
  const std::string shown = ShellWord((dir / "shown").string());
  const std::string command = "bash " + ShellWord(KOVI_SOURCE_DIR "/sample/make-sample-bbs") + " " +
                              rafile + " " + ShellWord(dir.string()) + " >/dev/null && " +
                              rafile + " show " + ral + " >" + shown + " && bash -c 'mapfile -t v < <(\"$0\" show \"$1\"); "
                              "exec \"$0\" ral \"$2\" \"${v[@]}\"' " + rafile + " " + ral + " " + copy;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(FileText(dir / "COPY.RAL"), FileText(dir / "RA" / "ENGLISH.RAL"));
  const std::string lines = FileText(dir / "shown");
  EXPECT_NE(lines.find("\n68:14:YN= Continue? [Yes/no/=]\\xFF\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("\n65:14:WARNING -- Time remaining:\n"), std::string::npos) << lines;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rafile
