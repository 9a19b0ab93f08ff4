// Reading record files back with rafile: "show" gives every value in the form the writer
// takes, so a file written from its output is the same file; "diff" names each field
// that differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/rafile_runner.h"
#include "tools/rafile/cli.h"
#include "tools/rafile/field_text.h"
#include "tools/rafile/value_text.h"

namespace rafile {
namespace {

namespace fs = std::filesystem;

class RafileRead : public testing::RafileRunner {
 protected:
  // The lines of the last output, as separate arguments.
  std::vector<std::string> OutputLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

struct RoundTrip {
  const char* name;   // the test's name
  const char* kind;   // the command word
  const char* file;   // the file's name, from which show tells the kind
  std::vector<std::string> values;
  std::vector<std::string> shown;  // lines show must print among the others
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class ShowRoundTrip : public RafileRead, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(ShowRoundTrip, WritingWhatShowPrintsGivesTheSameFile) {
  const RoundTrip& c = GetParam();
  std::vector<std::string> write = {c.kind, Path(c.file)};
  write.insert(write.end(), c.values.begin(), c.values.end());
  ASSERT_EQ(Run(write), kExitOk) << err_.str();

  ASSERT_EQ(Run({"show", Path(c.file)}), kExitOk) << err_.str();
  std::vector<std::string> lines = OutputLines();
  for (const std::string& line : c.shown) {
    EXPECT_TRUE(std::ranges::find(lines, line) != lines.end()) << line << " in\n" << out_.str();
  }
  std::vector<std::string> again = {c.kind, Path("copy")};
  again.insert(again.end(), lines.begin(), lines.end());
  ASSERT_EQ(Run(again), kExitOk) << err_.str();
  EXPECT_EQ(Contents("copy"), Contents(c.file));
  EXPECT_EQ(Run({"diff", Path(c.file), Path("copy"), c.kind}), kExitOk) << out_.str();
  EXPECT_EQ(out_.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ShowRoundTrip,
    ::testing::Values(
        RoundTrip{"ExitInfo",
                  "exitinfo",
                  "EXITINFO.BBS",
                  {"BaudRate=38400", "UserName=Jo \\\\x41 \\xE9\\x01", "UserLocation=C:\\RA\\", "UserFlags=A1,B3,D8",
                   "UserElapsed=-12", "SystemCallCount=-2000000000", "UserCallCount=0x7FFFFFFF", "WantsChat=2",
                   "SysopNext=true", "MenuStack.1=MAIN", "MenuStack.50=LAST", "MenuStackTop=2",
                   "EmsiRequests=a=b"},
                  {"BaudRate=38400", "UserName=Jo \\\\x41 \\xE9\\x01", "UserLocation=C:\\RA\\",
                   "UserFlags=A1,B3,D8", "UserElapsed=-12", "SystemCallCount=-2000000000",
                   "UserCallCount=2147483647", "WantsChat=2", "SysopNext=1", "MenuStack.1=MAIN",
                   "MenuStack.50=LAST", "UserHandle=", "EmsiRequests=a=b"}},
        RoundTrip{"Config",
                  "config",
                  "CONFIG.RA",
                  {"SystemPathField=C:\\RA\\", "PagingStart.0=10:00", "PagingEnd.6=23:00", "MultiNodeSystem=1",
                   "SysopFunctionKeys.10=X:\\\\SHARE\\\\", "StatusLineBack=7"},
                  {"ConfigVersion=512", "PagingStart.0=10:00", "PagingEnd.6=23:00", "MultiNodeSystem=1",
                   "SysopFunctionKeys.10=X:\\SHARE\\"}},
        RoundTrip{"Modem", "modem", "MODEM.RA", {"SendBreak=1", "ErrorFreeSuffix=/ARQ"}, {"ErrorFreeSuffix=/ARQ"}},
        RoundTrip{"Limits",
                  "limits",
                  "LIMITS.RA",
                  {"--record", "Level=5", "MinutesPerDay=20", "--record", "--record", "Level=32000",
                   "DownloadLocal=65535"},
                  {"--record", "Level=5", "Level=0", "Level=32000", "DownloadLocal=65535"}},
        RoundTrip{"UserOn",
                  "useron",
                  "USERON.BBS",
                  {"--record", "Name=Sample Caller", "Line=1", "--record", "Name=Other", "Line=2"},
                  {"Name=Sample Caller", "Line=2", "City="}},
        RoundTrip{"Language",
                  "language",
                  "LANGUAGE.RA",
                  {"--record", "Name=English", "RalFile=C:\\RA\\ENGLISH.RAL"},
                  {"--record", "Name=English", "RalFile=C:\\RA\\ENGLISH.RAL", "LanguageDisplayDir="}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RafileRead, TheKindCanBeGivenAndIsToldFromTheNameInAnyCase) {
  ASSERT_EQ(Run({"modem", Path("m"), "SendBreak=1"}), kExitOk);
  EXPECT_EQ(Run({"show", Path("m")}), kExitUsage);
  EXPECT_NE(err_.str().find("cannot tell the kind"), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"show", Path("m"), "modem"}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("SendBreak=1\n"), std::string::npos);
  fs::rename(dir_ / "m", dir_ / "Modem.Ra");
  EXPECT_EQ(Run({"show", Path("Modem.Ra")}), kExitOk) << err_.str();
}

TEST_F(RafileRead, FilesOfTheWrongSizeOrMissingAreRefused) {
  std::ofstream(dir_ / "EXITINFO.BBS", std::ios::binary) << "short";
  EXPECT_EQ(Run({"show", Path("EXITINFO.BBS")}), kExitUsage);
  EXPECT_NE(err_.str().find("is 5 bytes, not one record of 2363 bytes"), std::string::npos) << err_.str();
  std::ofstream(dir_ / "LIMITS.RA", std::ios::binary) << std::string(81, '\0');
  EXPECT_EQ(Run({"show", Path("LIMITS.RA")}), kExitUsage);
  EXPECT_NE(err_.str().find("a whole number of records of 80 bytes"), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"show", Path("CONFIG.RA")}), kExitUsage);
  EXPECT_NE(err_.str().find("cannot read"), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"show", Path("LIMITS.RA"), "frob"}), kExitUsage);
  EXPECT_EQ(Run({"diff", Path("LIMITS.RA")}), kExitUsage);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(RafileRead, DiffNamesEachChangedFieldWithItsRecord) {
  ASSERT_EQ(Run({"limits", Path("a"), "--record", "Level=5", "--record", "Level=10", "MinutesPerDay=30"}), kExitOk);
  ASSERT_EQ(Run({"limits", Path("b"), "--record", "Level=5", "--record", "Level=20", "MinutesPerDay=30",
                 "--record", "Level=50"}),
            kExitOk);
  EXPECT_EQ(Run({"diff", Path("a"), Path("b"), "limits"}), 1);
  EXPECT_EQ(out_.str(), "record 2, Level: 10 -> 20\nrecord 3: only in " + Path("b") + "\n");

  ASSERT_EQ(Run({"exitinfo", Path("EXITINFO.BBS"), "UserFlags=A1", "MenuStack.2=NEWUSER", "UserName=Old"}), kExitOk);
  ASSERT_EQ(Run({"exitinfo", Path("after"), "UserFlags=B1", "MenuStack.3=MAIN", "UserName=Old"}), kExitOk);
  EXPECT_EQ(Run({"diff", Path("EXITINFO.BBS"), Path("after")}), 1);
  EXPECT_EQ(out_.str(), "UserFlags: A1 -> B1\nMenuStack.2: NEWUSER -> \nMenuStack.3:  -> MAIN\n");
}

TEST_F(RafileRead, DiffCountsBytesNoFieldNames) {
  ASSERT_EQ(Run({"config", Path("CONFIG.RA")}), kExitOk);
  std::string changed = Contents("CONFIG.RA");
  changed[3000] = 1;  // no named field lies there
  changed[3001] = 1;
  std::ofstream(dir_ / "changed", std::ios::binary) << changed;
  EXPECT_EQ(Run({"diff", Path("CONFIG.RA"), Path("changed")}), 1);
  EXPECT_EQ(out_.str(), "2 byte(s) outside the named fields, the first at offset 3000\n");
}

TEST(TextEscapes, EveryByteStringComesBackThroughUnescape) {
  for (std::string bytes : {std::string("plain"), std::string("C:\\RA\\"), std::string("\\\\"), std::string("\\x41"),
                            std::string("\\\\x41\\"), std::string("a\\xZZ"), std::string("\0\n\x7F\xFF", 4),
                            std::string("x\\")}) {
    EXPECT_EQ(Unescape(EscapeText(bytes)), bytes) << EscapeText(bytes);
  }
  EXPECT_EQ(EscapeText("C:\\RA\\"), "C:\\RA\\");
}

}  // namespace
}  // namespace rafile
