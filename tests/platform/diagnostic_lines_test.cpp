// Standard error's one form: every line the door writes there begins with the program's
// name, whatever marks, indents, code page 437 bytes and pieces the kit's reports came in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/real/diagnostic_lines.h"

namespace {

struct LinesCase {
  const char* name;
  std::vector<std::string> pieces;  // as the kit writes them, one Diagnostic call each
  std::string written;              // what standard error gets, all pieces together
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class DiagnosticLinesForm : public ::testing::TestWithParam<LinesCase> {};

TEST_P(DiagnosticLinesForm, BeginsEveryLineWithTheProgramsName) {
  platform::DiagnosticLines lines("norvel");
  std::string written;
  for (const std::string& piece : GetParam().pieces) written += lines.Take(piece);
  EXPECT_EQ(written, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, DiagnosticLinesForm,
    ::testing::Values(
        LinesCase{"MarkedReportWithDetails",
                  {" \xFE No BBS system detected, halting !\r\n", "  Config.RA: tried /srv/bbs/Config.RA\r\n",
                   "  RA is not set: set it to the BBS's system directory\r\n"},
                  "norvel: No BBS system detected, halting !\n"
                  "norvel: Config.RA: tried /srv/bbs/Config.RA\n"
                  "norvel: RA is not set: set it to the BBS's system directory\n"},
        LinesCase{"PlainLine", {"Cannot run /bin/x: Permission denied\r\n"},
                  "norvel: Cannot run /bin/x: Permission denied\n"},
        LinesCase{"LineInPieces", {"\xFE", " Error opening ", "CONFIG.RA", "!", "\r", "\n"},
                  "norvel: Error opening CONFIG.RA!\n"},
        LinesCase{"SeveralLinesInOnePiece", {"\xFE one\r\n\r\n  \r\n\xFE two\r\n  detail\r\n"},
                  "norvel: one\nnorvel: two\nnorvel: detail\n"},
        // Within a line the square and other code page 437 characters are the text's own.
        LinesCase{"Cp437WithinTheLine", {"\xFE N O R V E L \xFE caf\x82 \x07\x07\r\n"},
                  "norvel: N O R V E L \xE2\x96\xA0 caf\xC3\xA9 \n"},
        LinesCase{"UnfinishedLastLine", {"\xFE Please correct", " and run again!"},
                  "norvel: Please correct and run again!"},
        LinesCase{"OnlyMarksAndBlanks", {" \xFE \r\n", "\t\r\n"}, ""}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
