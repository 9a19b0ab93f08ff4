// The rafile command line: files written, messages and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "norvel_version.h"
#include "tests/tools/rafile_runner.h"
#include "tools/rafile/cli.h"

namespace rafile {
namespace {

// Runs rafile command lines inside the test process and checks three results: the exit code, the
// text in out_ and err_, and the bytes of files under dir_. Writing commands are checked against
// exact offsets or whole contents, so a change of layout or wording shows up here. Several tests
// call Run repeatedly and compare a whole stream, which relies on a run leaving nothing from the
// one before it.
class RafileCli : public testing::RafileRunner {};

TEST_F(RafileCli, WritesARecordFile) {
  ASSERT_EQ(Run({"exitinfo", Path("EXITINFO.BBS"), "UserName=John", "TimeLimit=30"}), kExitOk) << err_.str();
  std::string file = Contents("EXITINFO.BBS");
  ASSERT_EQ(file.size(), 2363u);
  // Text is stored behind a length byte: 4 at offset 241, then the four letters, hence five bytes.
  EXPECT_EQ(file.substr(241, 5), "\x04John");
  EXPECT_EQ(file[1293], 30);
  EXPECT_TRUE(err_.str().empty());
}

TEST_F(RafileCli, AnErrorNamesTheFieldExitsWith2AndWritesNothing) {
  // The good field comes before the misspelt one, so this also proves that nothing reaches the
  // disk before the later arguments are checked.
  EXPECT_EQ(Run({"exitinfo", Path("EXITINFO.BBS"), "UserName=John", "TimeLimt=30"}), kExitUsage);
  EXPECT_NE(err_.str().find("unknown field 'TimeLimt'"), std::string::npos) << err_.str();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "EXITINFO.BBS"));
}

TEST_F(RafileCli, UsageErrorsExitWith2) {
  EXPECT_EQ(Run({}), kExitUsage);
  EXPECT_NE(err_.str().find("Usage"), std::string::npos);
  EXPECT_EQ(Run({"exitinfo"}), kExitUsage);
  EXPECT_EQ(Run({"frobnicate", Path("X")}), kExitUsage);
  EXPECT_EQ(Run({"pagestat", Path("PAGESTAT.RA")}), kExitUsage);
  EXPECT_EQ(Run({"dorinfo", Path("DORINFO1.DEF")}), kExitUsage);
  EXPECT_EQ(Run({"fields", "ral"}), kExitUsage);
  // The arguments are valid here; a failed write shares exit code 2 with usage errors.
  EXPECT_EQ(Run({"exitinfo", Path("no-such-dir/EXITINFO.BBS")}), kExitUsage);
  EXPECT_NE(err_.str().find("cannot write"), std::string::npos) << err_.str();
  // Help that is asked for goes to out_ with code 0, while the empty command line above puts its
  // usage text in err_.
  EXPECT_EQ(Run({"--help"}), kExitOk);
  EXPECT_NE(out_.str().find("MenuStack.N"), std::string::npos);
}

TEST_F(RafileCli, VersionIsTheProjectVersion) {
  EXPECT_EQ(Run({"--version"}), kExitOk);
  EXPECT_EQ(out_.str(), std::string("rafile ") + norvel::kVersion + "\n" + norvel::kCopyright + "\n");
  EXPECT_EQ(err_.str(), "");
}

TEST_F(RafileCli, DorInfoHasThePortOnTheFourthLine) {
  // The lower-case usercity must still match UserCity. Fields not given keep their lines, empty or
  // with a default, so Springfield stays ninth.
  ASSERT_EQ(Run({"dorinfo", Path("DORINFO1.DEF"), "0", "UserFirstName=SAMPLE", "usercity=Springfield"}), kExitOk)
      << err_.str();
  EXPECT_EQ(Contents("DORINFO1.DEF"),
            "REMOTE ACCESS BBS\r\nSYSOP\r\n\r\nCOM0\r\n0 BAUD,N,8,1\r\n 0\r\nSAMPLE\r\n\r\nSpringfield\r\n1\r\n0\r\n0\r\n");
  // A number gets the COM prefix, as in COM0 above, but CO is written bare.
  ASSERT_EQ(Run({"dorinfo", Path("DORINFO1.DEF"), "CO"}), kExitOk);
  // The three lines before the port take 19 + 7 + 2 = 28 bytes.
  EXPECT_EQ(Contents("DORINFO1.DEF").substr(0, 28), "REMOTE ACCESS BBS\r\nSYSOP\r\n\r\n");
  EXPECT_NE(Contents("DORINFO1.DEF").find("\r\nCO\r\n"), std::string::npos);
  // The port is taken by position, so naming it as a field is refused even with a valid number.
  EXPECT_EQ(Run({"dorinfo", Path("DORINFO1.DEF"), "2", "Port=3"}), kExitUsage);
}

TEST_F(RafileCli, PageStatHoldsTheValue) {
  ASSERT_EQ(Run({"pagestat", Path("PAGESTAT.RA"), "2"}), kExitOk);
  EXPECT_EQ(Contents("PAGESTAT.RA"), "2\r\n");
  // Hexadecimal is accepted but written as decimal, and the new value replaces the old line.
  ASSERT_EQ(Run({"pagestat", Path("PAGESTAT.RA"), "0x3"}), kExitOk);
  EXPECT_EQ(Contents("PAGESTAT.RA"), "3\r\n");
}

// A value the field cannot hold: the field, the value and what it takes; exit code 2 and
// no file.
TEST_F(RafileCli, ABadValueIsRefusedWithTheFieldAndItsRange) {
  // Each row holds the command, one argument and the exact message.
  const std::vector<std::vector<std::string>> cases = {
      {"pagestat", "x", "rafile: pagestat: x is not a number (1 to 3)\n"},
      {"pagestat", "4", "rafile: pagestat: 4 is out of range 1 to 3\n"},
      {"config", "PagingStart.0=xx", "rafile: PagingStart.0: xx is not a time (HH:MM)\n"},
      {"exitinfo", "UserLanguage=300", "rafile: UserLanguage: 300 is out of range 0 to 255\n"},
      {"limits", "--record", "rafile: record 2: Level: 1e3 is not a number (0 to 65535)\n"},
  };
  for (const std::vector<std::string>& c : cases) {
    std::vector<std::string> args = {c[0], Path("OUT"), c[1]};
    // The limits row needs two records: the first is valid, so the message must count from one and
    // blame record 2.
    if (c[0] == "limits") args.insert(args.end(), {"Level=1", "--record", "Level=1e3"});
    EXPECT_EQ(Run(args), kExitUsage) << c[1];
    EXPECT_EQ(err_.str(), c[2]);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "OUT")) << c[1];
  }
}

TEST_F(RafileCli, RalFileFromArguments) {
  ASSERT_EQ(Run({"ral", Path("ENGLISH.RAL"), "2:0:N No", "1:10:Y Yes"}), kExitOk) << err_.str();
  // Texts are stored by number, not argument order. After the count 2 come the offsets 6 and 12;
  // text 1 fills bytes 6 to 11 (colour 10, five characters) and text 2 bytes 12 to 16. The
  // explicit length 17 keeps the zero bytes in the string.
  EXPECT_EQ(Contents("ENGLISH.RAL"), std::string("\x02\x00\x06\x00\x0C\x00\x0AY Yes\x00N No", 17));
}

TEST_F(RafileCli, FieldsListsNamesOffsetsAndNumberedEntries) {
  ASSERT_EQ(Run({"fields", "exitinfo"}), kExitOk);
  EXPECT_NE(out_.str().find("UserName                 241      text 35"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("MenuStack.1..50"), std::string::npos);
  EXPECT_NE(out_.str().find("flags such as A1,B3"), std::string::npos);
  EXPECT_NE(out_.str().find("UserBirthDate            1137     text 8, a date MM-DD-YY"), std::string::npos);
  ASSERT_EQ(Run({"fields", "config"}), kExitOk);
  // The step is 6 for a text of 5 because of the length byte: PagingEnd.1 is at 643.
  EXPECT_NE(out_.str().find("PagingEnd.0..6                    text 5 at 637 + 6 * N, N 0 = Sunday, a time HH:MM"),
            std::string::npos)
      << out_.str();
  ASSERT_EQ(Run({"fields", "dorinfo"}), kExitOk);
  EXPECT_NE(out_.str().find("UserCity"), std::string::npos);
}

}  // namespace
}  // namespace rafile
