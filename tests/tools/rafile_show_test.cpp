// Reading record files back with rafile: "show" gives every value in the form the writer
// takes, so a file written from its output is the same file; "diff" names each field
// that differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/rafile_runner.h"
#include "tools/rafile/cli.h"
#include "tools/rafile/field_text.h"
#include "tools/rafile/read_commands.h"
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
                  {"BaudRate=38400", "UserName=Jo \\\\x41 \\xE9\\x01", "UserLocation=C:\\\\RA\\\\",
                   "UserFlags=A1,B3,D8", "UserElapsed=-12", "SystemCallCount=-2000000000",
                   "UserCallCount=2147483647", "WantsChat=2", "SysopNext=1", "MenuStack.1=MAIN",
                   "MenuStack.50=LAST", "UserHandle=", "EmsiRequests=a=b"}},
        RoundTrip{"Config",
                  "config",
                  "CONFIG.RA",
                  {"SystemPathField=C:\\RA\\", "PagingStart.0=10:00", "PagingEnd.6=23:00", "MultiNodeSystem=1",
                   "SysopFunctionKeys.10=X:\\\\SHARE\\\\", "StatusLineBack=7"},
                  {"ConfigVersion=512", "PagingStart.0=10:00", "PagingEnd.6=23:00", "MultiNodeSystem=1",
                   "SysopFunctionKeys.10=X:\\\\SHARE\\\\"}},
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
                  {"--record", "Name=English", "RalFile=C:\\\\RA\\\\ENGLISH.RAL", "LanguageDisplayDir="}}),
    [](const auto& p) { return std::string(p.param.name); });

constexpr const char* kAllKinds =
    "exitinfo, config, modem, limits, useron, language, dorinfo, door32, doorsys, pagestat or ral";

TEST_F(RafileRead, TheKindCanBeGivenAndIsToldFromTheNameInAnyCase) {
  // Records of 80 bytes could be of several kinds: the size tells nothing.
  ASSERT_EQ(Run({"limits", Path("l"), "--record", "Level=5"}), kExitOk);
  EXPECT_EQ(Run({"show", Path("l")}), kExitUsage);
  EXPECT_EQ(err_.str(), "rafile: cannot tell the kind of " + Path("l") +
                            " from its name or its size (80 bytes): give it after the file, one of " + kAllKinds +
                            "\n");
  EXPECT_EQ(Run({"show", Path("l"), "limits"}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("Level=5\n"), std::string::npos);
  fs::rename(dir_ / "l", dir_ / "Limits.Ra");
  EXPECT_EQ(Run({"show", Path("Limits.Ra")}), kExitOk) << err_.str();
  EXPECT_EQ(Run({"show", Path("Limits.Ra"), "dorinfos"}), kExitUsage);
  EXPECT_EQ(err_.str(), std::string("rafile: no file kind 'dorinfos': the kinds are ") + kAllKinds + "\n");
}

// A file of one record under any name is told by its size: the caller's record saved
// before the door ran, as the demo keeps it, or a MODEM.RA copy.
TEST_F(RafileRead, AFileOfOneRecordIsToldByItsSize) {
  ASSERT_EQ(Run({"exitinfo", Path("EXITINFO.BBS"), "UserSecurity=10"}), kExitOk);
  fs::copy_file(dir_ / "EXITINFO.BBS", dir_ / "EXITINFO.BEFORE");
  ASSERT_EQ(Run({"exitinfo", Path("EXITINFO.BBS"), "UserSecurity=20"}), kExitOk);
  ASSERT_EQ(Run({"show", Path("EXITINFO.BEFORE")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("\nUserSecurity=10\n"), std::string::npos) << out_.str();
  EXPECT_EQ(Run({"diff", Path("EXITINFO.BEFORE"), Path("saved")}), kExitUsage);  // no such file
  fs::copy_file(dir_ / "EXITINFO.BBS", dir_ / "saved");
  EXPECT_EQ(Run({"diff", Path("EXITINFO.BEFORE"), Path("saved")}), kExitDiffers) << err_.str();
  EXPECT_EQ(out_.str(), "UserSecurity: 10 -> 20\n");
  ASSERT_EQ(Run({"modem", Path("m"), "SendBreak=1"}), kExitOk);
  ASSERT_EQ(Run({"show", Path("m")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("SendBreak=1\n"), std::string::npos);
}

// The files of lines a door reads, shown a line at a time with what each holds, told
// from their names in any case or given as a kind.
struct LinesCase {
  const char* name;
  const char* file;
  const char* kind;  // given after the file, or none
  std::string contents;
  std::string shown;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class ShowLines : public RafileRead, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(ShowLines, ShowsEachLineWithWhatItHolds) {
  const LinesCase& c = GetParam();
  std::ofstream(dir_ / c.file, std::ios::binary) << c.contents;
  std::vector<std::string> args = {"show", Path(c.file)};
  if (c.kind) args.emplace_back(c.kind);
  ASSERT_EQ(Run(args), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), c.shown);
  EXPECT_EQ(err_.str(), "");
}

std::string DoorSysLines() {
  std::string text = "COM1:\r\n38400\r\n8\r\n3\r\n";
  for (int n = 5; n <= 9; ++n) text += "Y\r\n";
  text += "Anna Caller\r\nSpringfield\r\n555\r\n556\r\nS3CR3TPW\r\n50\r\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShowLines,
    ::testing::Values(
        LinesCase{"DorInfoOfNodeThree", "dorinfo3.def", nullptr,
                  "BBS\r\nSAM\r\nSYSOP\r\nCOM2\r\n38400 BAUD,N,8,1\r\n 0\r\nANNA\r\nCALLER\r\nHere\r\n1\r\n20\r\n"
                  "45\r\n-1\r\n",
                  "BbsName=BBS\nSysopFirstName=SAM\nSysopLastName=SYSOP\nComPort=COM2\nBaudLine=38400 BAUD,N,8,1\n"
                  "NetworkLine= 0\nUserFirstName=ANNA\nUserLastName=CALLER\nUserCity=Here\nGraphicsMode=1\n"
                  "UserSecurity=20\nMinutesLeft=45\nLine13=-1\n"},
        LinesCase{"Door32", "DOOR32.SYS", nullptr,
                  "2\r\n5\r\n38400\r\nMystic\r\n4\r\nAnna Caller\r\nanna\r\n20\r\n30\r\n1\r\n2",
                  "CommType=2\nCommHandle=5\nBaudRate=38400\nBbsName=Mystic\nUserRecord=4\nUserRealName=Anna Caller\n"
                  "UserHandle=anna\nUserSecurity=20\nMinutesLeft=30\nEmulation=1\nNodeNumber=2\n"},
        // The password is never shown, whatever the line holds.
        LinesCase{"DoorSysPasswordHidden", "door.sys", nullptr, DoorSysLines(),
                  "ComPort=COM1:\nBaudRate=38400\nDataBits=8\nNodeNumber=3\nLockedBaudRate=Y\nScreenDisplay=Y\n"
                  "PrinterOn=Y\nPageBell=Y\nCallerAlarm=Y\nUserName=Anna Caller\nUserLocation=Springfield\n"
                  "HomePhone=555\nDataPhone=556\nPassword=(hidden)\nUserSecurity=50\n"},
        LinesCase{"PageStat", "PAGESTAT.RA", nullptr, "3\r\n", "PagingSwitch=3\n"},
        // Bytes outside printable ASCII as show prints any text, and a file named otherwise.
        LinesCase{"KindGiven", "node1.drop", "door32", "0\n\x8E\\x\n", "CommType=0\nCommHandle=\\x8E\\\\x\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RafileRead, DiffLeavesFilesOfLinesToDiff) {
  std::ofstream(dir_ / "DOOR32.SYS", std::ios::binary) << "0\r\n";
  EXPECT_EQ(Run({"diff", Path("DOOR32.SYS"), Path("DOOR32.SYS")}), kExitUsage);
  EXPECT_EQ(err_.str(), "rafile: diff compares record files; DOOR32.SYS is a file of lines: compare it with diff(1)\n");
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

// Two records differ when their bytes do, whether or not the values read differently.
TEST_F(RafileRead, DiffComparesBytesNotTheShownValues) {
  ASSERT_EQ(Run({"config", Path("CONFIG.RA")}), kExitOk);
  std::string changed = Contents("CONFIG.RA");
  changed[3000] = 1;  // no named field lies there
  changed[3001] = 1;
  std::ofstream(dir_ / "changed", std::ios::binary) << changed;
  EXPECT_EQ(Run({"diff", Path("CONFIG.RA"), Path("changed")}), kExitDiffers);
  EXPECT_EQ(out_.str(), "2 byte(s) outside the named fields, the first at offset 3000\n");

  ASSERT_EQ(Run({"exitinfo", Path("EXITINFO.BBS"), "UserName=Old", "UserHandle=" + std::string(35, 'h')}), kExitOk);
  std::string odd = Contents("EXITINFO.BBS");
  odd[241 + 4] = 'x';           // after the length of UserName
  odd[507] = 40;                // UserHandle's length byte beyond its 35 characters
  odd[1320 + 2 * 9 + 1] = 'M';  // MenuStack.3, empty, with a byte after its length
  std::ofstream(dir_ / "odd", std::ios::binary) << odd;
  EXPECT_EQ(Run({"diff", Path("EXITINFO.BBS"), Path("odd")}), kExitDiffers);
  const std::string handle(35, 'h');
  EXPECT_EQ(out_.str(), "UserName: Old -> Old (the same value, but 1 byte(s) differ, the first at offset 245)\n"
                        "UserHandle: " + handle + " -> " + handle +
                            " (the same value, but 1 byte(s) differ, the first at offset 507)\n"
                            "MenuStack.3:  ->  (the same value, but 1 byte(s) differ, the first at offset 1339)\n");
}

struct Reading {
  std::string_view text;  // as given to the writer
  std::string bytes;      // what it stands for
};

// Read from left to right: "\\" first, then "\x" and two hexadecimal digits, and any
// other backslash stands for itself.
TEST(TextEscapes, TheWriterReadsEachFormOneWay) {
  const Reading readings[] = {
      {"C:\\RA\\", "C:\\RA\\"},
      {"C:\\\\RA\\\\", "C:\\RA\\"},
      {"C:\\\\x8E", "C:\\x8E"},
      {"C:\\x8E", "C:\x8E"},
      {"C:\\\\\\x8ERGER", "C:\\\x8ERGER"},
      {"\\x8e\\x00", std::string("\x8E\0", 2)},
      {"\\X41", "\\X41"},
      {"\\x4", "\\x4"},
      {"\\xZZ", "\\xZZ"},
      {"\\\\\\", "\\\\"},
      {"x\\", "x\\"},
  };
  for (const Reading& r : readings) EXPECT_EQ(Unescape(r.text), r.bytes) << r.text;
}

// A shown text is printable ASCII in which every backslash begins "\\" or "\xHH".
void ExpectUnambiguous(const std::string& shown) {
  for (std::size_t i = 0; i < shown.size(); ++i) {
    auto c = static_cast<unsigned char>(shown[i]);
    ASSERT_TRUE(c >= 0x20 && c < 0x7F) << shown;
    if (c != '\\') continue;
    ASSERT_LT(i + 1, shown.size()) << shown;
    if (shown[i + 1] == '\\') {
      ++i;
      continue;
    }
    ASSERT_LT(i + 3, shown.size()) << shown;
    ASSERT_EQ(shown[i + 1], 'x') << shown;
    ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(shown[i + 2])) &&
                std::isxdigit(static_cast<unsigned char>(shown[i + 3])))
        << shown;
    i += 3;
  }
}

TEST(TextEscapes, EveryByteStringIsShownOneWayAndComesBack) {
  EXPECT_EQ(EscapeText("C:\\RA\\"), "C:\\\\RA\\\\");
  EXPECT_EQ(EscapeText("C:\\x8ERGER"), "C:\\\\x8ERGER");
  EXPECT_EQ(EscapeText("C:\\\x8ERGER"), "C:\\\\\\x8ERGER");
  EXPECT_EQ(EscapeText(std::string("\0\n\x7F\xFF ~", 6)), "\\x00\\x0A\\x7F\\xFF ~");
  // Every text of one or two bytes, and every text of three of the bytes that take part
  // in escapes.
  std::vector<std::string> texts;
  for (int a = 0; a < 256; ++a) {
    texts.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) texts.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  const std::string parts("\\xX8Ee0\x8E\x7F", 9);
  for (char a : parts) {
    for (char b : parts) {
      for (char c : parts) texts.push_back({a, b, c});
    }
  }
  for (const std::string& bytes : texts) {
    std::string shown = EscapeText(bytes);
    ExpectUnambiguous(shown);
    ASSERT_EQ(Unescape(shown), bytes) << shown;
  }
}

// A path with a backslash before the byte 0x8E and the text "C:\x8ERGER" are two files,
// shown as two values, and diff tells them apart.
TEST_F(RafileRead, TextsThatDifferInAByteAreShownDifferentlyAndDiffer) {
  ASSERT_EQ(Run({"exitinfo", Path("byte"), "UserName=C:\\\\\\x8ERGER"}), kExitOk) << err_.str();
  ASSERT_EQ(Run({"exitinfo", Path("text"), "UserName=C:\\\\x8ERGER"}), kExitOk) << err_.str();
  ASSERT_EQ(Contents("byte").substr(241, 9), "\x08" "C:\\\x8ERGER");
  ASSERT_EQ(Contents("text").substr(241, 11), "\x0A" "C:\\x8ERGER");
  ASSERT_EQ(Run({"show", Path("byte"), "exitinfo"}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("\nUserName=C:\\\\\\x8ERGER\n"), std::string::npos) << out_.str();
  ASSERT_EQ(Run({"show", Path("text"), "exitinfo"}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("\nUserName=C:\\\\x8ERGER\n"), std::string::npos) << out_.str();
  EXPECT_EQ(Run({"diff", Path("byte"), Path("text"), "exitinfo"}), kExitDiffers);
  EXPECT_EQ(out_.str(), "UserName: C:\\\\\\x8ERGER -> C:\\\\x8ERGER\n");
}

}  // namespace
}  // namespace rafile
