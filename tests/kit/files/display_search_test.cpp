// Display files by screen name: which variant of a screen a caller gets from which
// directory, and a name that is the file itself.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/files/display_file.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

// A file by the directory it lies in: L the language's display directory, P the door's
// directory, cur the current directory, C the BBS's display directory.
// The cases are plain constant data, which keeps this file quick to compile.
struct PlacedFile {
  std::string_view dir;  // empty: no file
  std::string_view name;
  // The tag is the file's whole content. It names both directory and file, so the caller's bytes
  // tell which file was shown even when several share a name: SCREEN.KOV in the language's
  // directory holds "<L:SCREEN.KOV>".
  std::string Tag() const { return std::string("<").append(dir).append(":").append(name).append(">"); }
};
// The fullest case places seven files. Slots a case leaves out have an empty dir, which the loops
// in the test skip.
constexpr std::size_t kMostFiles = 7;

// The cases fill these fields by position, and four bools stand side by side. A new field put
// between them would shift the values of every case without a compile error.
struct SearchCase {
  const char* title;
  std::string_view screen;
  PlacedFile files[kMostFiles];
  bool ansi = true;
  bool avatar = false;
  bool rip = false;
  bool language_dir = true;  // false: the language names no display directory
  std::string_view shown;     // the tag of the file shown; empty: none (result 1)
  friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.title; }
};

// Any name other than L, P or cur means the BBS's display directory, so a mistyped one lands there
// too.
std::filesystem::path DirOf(const DoorSession& s, std::string_view dir) {
  if (dir == "L") return s.SystemDir() / "LANG";
  if (dir == "P") return s.DoorDir();
  if (dir == "cur") return s.NodeDir();
  return s.SystemDir() / "TXT";
}

// ShowSearched takes no arguments and returns nothing, so the case goes in and the result comes
// out through these two variables. The test sets the case before it starts the run.
SearchCase search_case;
std::uint8_t search_result;

void ShowSearched() {
  OpenSession();
  // The language's directory goes into the open session's record and must be there before
  // DisplayFile searches. With language_dir false, the record stays as OpenSession left it.
  if (search_case.language_dir) Set(Door().LanguageRecord, language_ra::LanguageDisplayDir, "C:\\RA\\LANG");
  // There are no hot keys and no paging, so the display needs no typed key to finish.
  search_result = DisplayFile(search_case.screen, "", false);
}

class DisplaySearch : public ::testing::TestWithParam<SearchCase> {};

// Builds one caller's terminal and the files of one case, runs the display, then works out from
// the caller's bytes which of the placed files were sent.
TEST_P(DisplaySearch, PicksTheVariantForTheCallersTerminal) {
  search_case = GetParam();
  DoorSession s;
  // ANSI and AVATAR are separate bits in two attribute fields, so a case can have either without
  // the other.
  s.RemoteCaller(9600, search_case.ansi ? 0x08 : 0x00);
  Set(s.exit_info, exit_info::UserAttributes2, search_case.avatar ? 0x02 : 0x00);
  Set(s.exit_info, exit_info::RipMode, search_case.rip);
  Set(s.config, config_ra::ConfigDisplayDir, "C:\\RA\\TXT");
  s.Install();
  // Both directories are made even when a case puts nothing in them, so such a case meets a
  // missing file and not a missing directory.
  std::filesystem::create_directories(DirOf(s, "L"));
  std::filesystem::create_directories(DirOf(s, "C"));
  for (const PlacedFile& f : search_case.files) {
    if (!f.dir.empty()) s.WriteFile(DirOf(s, f.dir) / f.name, f.Tag());
  }

  EXPECT_EQ(s.Run(ShowSearched), 0);
  std::vector<std::string> shown;
  // Collects the tag of each placed file that reached the caller, not just the expected one.
  // Comparing the whole list below then also fails if a second file was sent along with the right
  // one.
  for (const PlacedFile& f : search_case.files) {
    if (!f.dir.empty() && s.CallerGot().find(f.Tag()) != std::string::npos) shown.push_back(f.Tag());
  }
  if (search_case.shown.empty()) {
    EXPECT_EQ(search_result, 1);
    EXPECT_TRUE(shown.empty());
  } else {
    EXPECT_EQ(search_result, 0);
    EXPECT_EQ(shown, std::vector<std::string>{std::string(search_case.shown)});
  }
}

// The directory outranks the format: SCREEN.ANS in the language's directory beats SCREEN.KOV in
// the door's. A terminal's preferred variant replaces a kit-format file only from the same
// directory: for an ASCII caller, L's SCREEN.ASC replaces L's SCREEN.KOV, but P's does not. With
// no language directory named, the current one is searched in its place, so cur's SCREEN.KOV wins
// over P's SCREEN.ASC. The bare name comes after the variants in all the directories.
const SearchCase kSearchCases[] = {
    SearchCase{"KitFormatInTheLanguageDirectoryFirst", "SCREEN",
               {{"L", "SCREEN.KOV"}, {"L", "SCREEN.ANS"}, {"P", "SCREEN.KOV"}}, true, false, false, true,
               "<L:SCREEN.KOV>"},
    SearchCase{"NamesMatchInAnyCase", "Screen", {{"L", "screen.ans"}}, true, false, false, true,
               "<L:screen.ans>"},
    SearchCase{"AnAsciiCallerGetsTheAsciiVariantOverTheKitFormat", "SCREEN",
               {{"L", "SCREEN.KOV"}, {"L", "SCREEN.ASC"}}, false, false, false, true, "<L:SCREEN.ASC>"},
    // A replacing variant that is missing leaves the file found before it.
    SearchCase{"WithoutAnAsciiVariantTheKitFormatStays", "SCREEN",
               {{"L", "SCREEN.KOV"}, {"P", "SCREEN.ASC"}}, false, false, false, true, "<L:SCREEN.KOV>"},
    SearchCase{"ARipCallerGetsTheRipVariant", "SCREEN", {{"L", "SCREEN.KOV"}, {"L", "SCREEN.RIP"}}, true,
               false, true, true, "<L:SCREEN.RIP>"},
    SearchCase{"WithoutARipVariantTheKitFormatStays", "SCREEN", {{"L", "SCREEN.KOV"}, {"P", "SCREEN.ANS"}},
               true, false, true, true, "<L:SCREEN.KOV>"},
    SearchCase{"NoRipForACallerWithoutRip", "SCREEN", {{"L", "SCREEN.RIP"}, {"P", "SCREEN.ANS"}}, true,
               false, false, true, "<P:SCREEN.ANS>"},
    SearchCase{"RipOnlyInTheLanguageDirectory", "SCREEN", {{"P", "SCREEN.RIP"}, {"cur", "SCREEN.RIP"},
                                                                 {"C", "SCREEN.ASC"}},
               true, false, true, true, "<C:SCREEN.ASC>"},
    SearchCase{"AnAsciiCallerNeverGetsAnsiOrAvatar", "SCREEN",
               {{"L", "SCREEN.AVT"}, {"L", "SCREEN.ANS"}, {"P", "SCREEN.AVT"}, {"P", "SCREEN.ANS"},
                     {"cur", "SCREEN.ANS"}, {"C", "SCREEN.AVT"}, {"C", "SCREEN.ASC"}},
               false, false, false, true, "<C:SCREEN.ASC>"},
    SearchCase{"AnAnsiCallerNeverGetsAvatar", "SCREEN",
               {{"L", "SCREEN.AVT"}, {"P", "SCREEN.AVT"}, {"P", "SCREEN.ANS"}}, true, false, false, true,
               "<P:SCREEN.ANS>"},
    SearchCase{"AvatarBeforeAnsi", "SCREEN", {{"P", "SCREEN.ANS"}, {"P", "SCREEN.AVT"}}, true, true, false,
               true, "<P:SCREEN.AVT>"},
    SearchCase{"AvatarWithoutAnsi", "SCREEN", {{"P", "SCREEN.ANS"}, {"cur", "SCREEN.AVT"}}, false, true,
               false, true, "<cur:SCREEN.AVT>"},
    SearchCase{"TheLanguageDirectoryBeforeTheDoors", "SCREEN", {{"L", "SCREEN.ANS"}, {"P", "SCREEN.KOV"}},
               true, false, false, true, "<L:SCREEN.ANS>"},
    SearchCase{"TheDoorsBeforeTheCurrentDirectory", "SCREEN",
               {{"P", "SCREEN.ASC"}, {"cur", "SCREEN.KOV"}, {"C", "SCREEN.KOV"}}, true, false, false, true,
               "<P:SCREEN.ASC>"},
    SearchCase{"TheCurrentDirectoryBeforeTheBbss", "SCREEN", {{"cur", "SCREEN.ASC"}, {"C", "SCREEN.KOV"}},
               true, false, false, true, "<cur:SCREEN.ASC>"},
    SearchCase{"TheBareNameLast", "SCREEN", {{"cur", "SCREEN"}, {"C", "SCREEN.ASC"}}, true, false, false,
               true, "<C:SCREEN.ASC>"},
    SearchCase{"TheBareNameInTheCurrentDirectory", "SCREEN", {{"cur", "SCREEN"}, {"C", "SCREEN"}}, true,
               false, false, true, "<cur:SCREEN>"},
    SearchCase{"AnEmptyLanguageDirectoryIsTheCurrentOne", "SCREEN",
               {{"cur", "SCREEN.KOV"}, {"P", "SCREEN.ASC"}}, false, false, false, false, "<cur:SCREEN.KOV>"},
    SearchCase{"TheLockOutScreenIsSearchedFor", "LockOut", {{"cur", "LOCKOUT.ASC"}}, false, false, false,
               true, "<cur:LOCKOUT.ASC>"},
    SearchCase{"NothingFound", "SCREEN", {{"P", "OTHER.ASC"}, {"L", "SCREEN.RIP"}}, true, false, false, true,
               ""},
    // A name with an extension or a path is the file itself, whatever the terminal.
    SearchCase{"AnExactNameWhateverTheTerminal", "C:\\RA\\TXT\\SCREEN.ANS", {{"C", "SCREEN.ANS"}}, false,
               false, false, true, "<C:SCREEN.ANS>"},
    SearchCase{"AnExactNameIsOpenedAsItStands", "C:\\RA\\TXT\\SCREEN",
               {{"C", "SCREEN.ASC"}, {"cur", "SCREEN.ASC"}}, true, false, false, true, ""},
    SearchCase{"ARelativeExactNameIsInTheCurrentDirectory", "SCREEN.TXT",
               {{"cur", "SCREEN.TXT"}, {"P", "SCREEN.TXT"}, {"L", "SCREEN.TXT"}}, true, false, false, true,
               "<cur:SCREEN.TXT>"},
};

// The titles become test names, so each must be unique and hold only letters, digits and
// underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplaySearch, ::testing::ValuesIn(kSearchCases),
    [](const auto& p) { return std::string(p.param.title); });

}  // namespace
}  // namespace kovi
