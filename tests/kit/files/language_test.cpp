// Choosing the caller's language at session opening: the Language.Ra record, its .RAL
// file kept open, and the fallback to language 1 and then to the kit's default file, with
// its messages on the local console and the log line when nothing works.
#include "kit/files/language.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/files/bbs_log.h"
#include "kit/files/lang_text.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

// Lines as the local console's diagnostic copy holds them, ending in a line feed.
const std::string kRequestedFailed = "Unable to use requested .RAL file. Trying language 1.\n";
// Names the default file as it is when a test leaves DefaultRalName alone; a test that changes the
// name has to spell out its own message.
const std::string kFirstFailed = "Unable to use language 1. Trying ENGLISH.RAL\n";
// Has no line ending because it is looked for in two places: the console copy ends it with a line
// feed, the log with a carriage return and a line feed.
const std::string kNoneWorks = "WARNING: Unable to open any .RAL file. Some text may be suppressed!";

// The pattern goes in first and the named fields over it; the other way round it would overwrite
// them.
LanguageRecordImage Language(std::string_view name, std::string_view ral) {
  LanguageRecordImage r{};
  testing::FillPattern(r, static_cast<std::uint8_t>(name.size()));
  Set(r, language_ra::Name, name);
  Set(r, language_ra::RalFile, ral);
  Set(r, language_ra::LanguageDisplayDir, "C:\\RA\\TXT\\");
  return r;
}

// A .RAL file of the texts, numbered from 1, without colours. Kept below 256 bytes, where
// an index word is the offset itself.
std::string Ral(const std::vector<std::string>& texts) {
  // The count word comes first, then one index word for each text. Only the low bytes are written,
  // so the high ones stay zero. With "Y Yes, english" and "N No" the index ends at 6, the first
  // text starts there, and the second at 6 + 1 + 14 = 21.
  std::string file(2 + 2 * texts.size(), '\0');
  file[0] = static_cast<char>(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // The size is taken before anything is appended, so the index word points at the text's colour
    // byte.
    file[2 + 2 * k] = static_cast<char>(file.size());
    // Colour 0 makes GetLangText put no display code in front, so tests can compare with the bare
    // text.
    file += '\0';
    file += texts[k];
  }
  return file;
}

std::string Diagnostics(DoorSession& s) { return s.Sim().DiagnosticText(); }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The BBS of the harness: Language.Ra in the system directory with language 1.
class Languages : public ::testing::Test {
 protected:
  // The two files differ in their first text and in their count, two against three, so a test can
  // tell which one was opened.
  void SetUp() override {
    s.WriteFile(s.SystemDir() / "ENGLISH.RAL", Ral({"Y Yes, english", "N No"}));
    s.WriteFile(s.SystemDir() / "GERMAN.RAL", Ral({"J Ja", "N Nein", "Ende"}));
  }
  // A record's place in the list is its language number, counted from 1.
  void WriteLanguages(std::initializer_list<LanguageRecordImage> records) {
    s.WriteFile(s.SystemDir() / "LANGUAGE.RA", testing::RecordFile(records));
  }
  void UserLanguage(std::uint8_t k) { Set(s.exit_info, exit_info::UserLanguage, k); }
  void NoLanguageList() { std::filesystem::remove(s.SystemDir() / "LANGUAGE.RA"); }
  // Read back from the file after the run, so it shows what the door left there and not what the
  // test asked for.
  std::uint8_t LanguageHandedBack() const { return Get(s.ReadExitInfoFile(), exit_info::UserLanguage); }

  DoorSession s;
};

TEST_F(Languages, TheCallersLanguageIsOpenedAndKept) {
  WriteLanguages({Language("English", "C:\\RA\\ENGLISH.RAL"), Language("Deutsch", "C:\\RA\\GERMAN.RAL")});
  UserLanguage(2);
  s.Install();
  EXPECT_EQ(s.Run([] {
              OpenSession();
              // Three texts are in GERMAN.RAL only; ENGLISH.RAL has two.
              EXPECT_EQ(Door().RalCount, 3);
              EXPECT_EQ(GetLangText(1), "J Ja");
              EXPECT_EQ(GetLangText(3), "Ende");
              EXPECT_EQ(Get(Door().LanguageRecord, language_ra::Name), "Deutsch");
              EXPECT_EQ(Get(Door().LanguageRecord, language_ra::LanguageDisplayDir), "C:\\RA\\TXT\\");
            }),
            0);
  EXPECT_EQ(LanguageHandedBack(), 2);
  EXPECT_EQ(Diagnostics(s).find("Unable"), std::string::npos);
  EXPECT_EQ(s.LogText(), "");
}

TEST_F(Languages, LanguageZeroIsLanguageOneAndGoesBackAsOne) {
  WriteLanguages({Language("English", "C:\\RA\\ENGLISH.RAL")});
  UserLanguage(0);
  s.Install();
  s.Run([] {
    OpenSession();
    EXPECT_EQ(GetLangText(1), "Y Yes, english");
  });
  // The 0 is replaced by the language really used, and without any message, so it does not count
  // as a failed request.
  EXPECT_EQ(LanguageHandedBack(), 1);
  EXPECT_EQ(Diagnostics(s).find("Unable"), std::string::npos);
}

TEST_F(Languages, TheStartDirectoryIsSearchedBeforeTheSystemDirectory) {
  WriteLanguages({Language("English", "C:\\RA\\ENGLISH.RAL")});
  // Only the list lies in the start directory. Both lists have a record 1, so the German text can
  // come only from this one, while GERMAN.RAL itself is still found in the system directory.
  s.WriteFile(s.NodeDir() / "LANGUAGE.RA", testing::RecordFile({Language("Deutsch", "C:\\RA\\GERMAN.RAL")}));
  s.Install();
  s.Run([] {
    OpenSession();
    EXPECT_EQ(GetLangText(1), "J Ja");
  });
}

// A .RAL file named without a path is looked for in the current directory.
TEST_F(Languages, ARalNameWithoutPathIsInTheCurrentDirectory) {
  WriteLanguages({Language("Local", "LOCAL.RAL")});
  s.WriteFile(s.NodeDir() / "LOCAL.RAL", Ral({"Y Lokal"}));
  s.Install();
  s.Run([] {
    OpenSession();
    EXPECT_EQ(GetLangText(1), "Y Lokal");
  });
}

// One way for the requested language to fail while language 1 still works. The title also becomes
// part of the test's name, so it may hold only letters, digits and underscores.
struct FallbackCase {
  const char* title;
  std::uint8_t asked;
  bool second_record_broken;  // record 2 names a .RAL file that does not exist
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.title; }

class LanguageOneFallback : public Languages, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(LanguageOneFallback, UsesLanguageOneAfterTheFirstMessage) {
  const FallbackCase& c = GetParam();
  if (c.second_record_broken) {
    WriteLanguages({Language("English", "C:\\RA\\ENGLISH.RAL"), Language("Gone", "C:\\RA\\GONE.RAL")});
  } else {
    WriteLanguages({Language("English", "C:\\RA\\ENGLISH.RAL")});
  }
  UserLanguage(c.asked);
  s.Install();
  EXPECT_EQ(s.Run([] {
              OpenSession();
              EXPECT_EQ(GetLangText(1), "Y Yes, english");
              // The record has to go back to language 1 along with the texts, also where record 2
              // exists and only its .RAL file is missing.
              EXPECT_EQ(Get(Door().LanguageRecord, language_ra::Name), "English");
            }),
            0);
  EXPECT_EQ(Count(Diagnostics(s), kRequestedFailed), 1u);
  EXPECT_EQ(Diagnostics(s).find(kFirstFailed), std::string::npos);
  EXPECT_GE(s.Sim().ElapsedMs(), 1000u) << "the sysop gets a second to read it";
  // Unlike a 0, a number that could not be used is handed back as the caller had it, so falling
  // back does not change the caller's setting.
  EXPECT_EQ(LanguageHandedBack(), c.asked);
  EXPECT_EQ(s.LogText(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageOneFallback,
                         ::testing::Values(FallbackCase{"OneBeyondTheLastRecord", 2, false},
                                           FallbackCase{"FarBeyond", 200, false},
                                           FallbackCase{"ItsRalFileIsMissing", 2, true}),
                         [](const auto& p) { return std::string(p.param.title); });

TEST_F(Languages, NothingWorksLeavesTheBuiltInTexts) {
  // Without the list neither language 3 nor language 1 can be found, and removing ENGLISH.RAL
  // makes the default fail as well, so all three steps are run through.
  NoLanguageList();
  std::filesystem::remove(s.SystemDir() / "ENGLISH.RAL");
  UserLanguage(3);
  s.Install();
  EXPECT_EQ(s.Run([] {
              OpenSession();
              EXPECT_EQ(Door().RalCount, 0);
              EXPECT_EQ(GetLangText(68), "YN= Continue? [Yes/no/=]");
              // The record describes the default even though its file could not be opened, so no
              // name from an earlier step remains.
              EXPECT_EQ(Get(Door().LanguageRecord, language_ra::Name), "Default");
              EXPECT_EQ(Get(Door().LanguageRecord, language_ra::RalFile), "ENGLISH.RAL");
            }),
            0);
  // The detail lines stand between the messages, so they are taken out before the three are
  // compared as one unbroken run.
  EXPECT_NE(DoorSession::WithoutDetails(Diagnostics(s)).find(kRequestedFailed + kFirstFailed + kNoneWorks + "\n"),
            std::string::npos)
      << Diagnostics(s);
  // Standard error says why each step failed, with the paths tried.
  EXPECT_NE(Diagnostics(s).find(kRequestedFailed + "  language 3: Language.Ra cannot be opened: tried "),
            std::string::npos)
      << Diagnostics(s);
  EXPECT_NE(Diagnostics(s).find("\n  default: tried ENGLISH.RAL = " + (s.NodeDir() / "ENGLISH.RAL").string() +
                                ": it cannot be opened\n"),
            std::string::npos)
      << Diagnostics(s);
  // A second failed step adds another second to the wait of a single fallback.
  EXPECT_GE(s.Sim().ElapsedMs(), 2000u);
  EXPECT_NE(s.LogText().find(" " + kNoneWorks + "\r\n"), std::string::npos) << s.LogText();
  // The caller asked for 3, but with no numbered language in use 0 goes back.
  EXPECT_EQ(LanguageHandedBack(), 0);
}

TEST_F(Languages, TheDefaultFileIsTheLastChance) {
  NoLanguageList();
  s.WriteFile(s.NodeDir() / "MINE.RAL", Ral({"Y Mine"}));
  UserLanguage(1);
  s.Install();
  s.Run([] {
    // Set before OpenSession, which chooses the language. The blanks around the name are dropped
    // for opening the file but still appear in the message below.
    Door().DefaultRalName = "  MINE.RAL ";
    OpenSession();
    EXPECT_EQ(GetLangText(1), "Y Mine");
    EXPECT_EQ(Get(Door().LanguageRecord, language_ra::Name), "Default");
  });
  // Language 1 was itself the one requested, yet both messages appear: it fails first as the
  // request and then as the fallback.
  EXPECT_NE(DoorSession::WithoutDetails(Diagnostics(s)).find(kRequestedFailed +
                                                              "Unable to use language 1. Trying   MINE.RAL \n"),
            std::string::npos)
      << Diagnostics(s);
  // The warning belongs to the case where the default file fails too.
  EXPECT_EQ(Diagnostics(s).find("WARNING"), std::string::npos);
  EXPECT_EQ(LanguageHandedBack(), 0);
}

TEST_F(Languages, WithoutWarningsNothingIsShownOrLogged) {
  NoLanguageList();
  std::filesystem::remove(s.SystemDir() / "ENGLISH.RAL");
  s.Install();
  s.Run([] {
    Door().ShowLanguageWarnings = false;
    OpenSession();
  });
  EXPECT_EQ(Diagnostics(s).find("Unable"), std::string::npos);
  EXPECT_EQ(Diagnostics(s).find("WARNING"), std::string::npos);
  EXPECT_EQ(s.LogText(), "");
  // The fallback still runs to its end and hands back 0; the switch silences only the messages and
  // the log line.
  EXPECT_EQ(LanguageHandedBack(), 0);
}

// The messages come before the caller's line is set up: they reach the local console
// alone, and their pauses do not run the line's supervision, which would find no carrier
// on a port not yet open.
TEST_F(Languages, TheMessagesStayLocalAndTheSessionGoesOn) {
  NoLanguageList();
  std::filesystem::remove(s.SystemDir() / "ENGLISH.RAL");
  s.RemoteCaller();
  s.Install();
  EXPECT_EQ(s.Run([] {
              OpenSession();
              BbsLog("opened");  // reached: the opening did not end the door
            }),
            0);
  EXPECT_NE(Diagnostics(s).find(kRequestedFailed), std::string::npos) << Diagnostics(s);
  EXPECT_EQ(s.CallerGot().find("Unable"), std::string::npos);
  EXPECT_EQ(s.CallerGot().find("WARNING"), std::string::npos);
  EXPECT_EQ(s.LogText().find("Carrier lost."), std::string::npos) << s.LogText();
  // This entry is written after OpenSession returns, so finding it proves that the session was
  // opened.
  EXPECT_NE(s.LogText().find("opened"), std::string::npos) << s.LogText();
}

TEST_F(Languages, ARalFileShorterThanItsCountIsARunTimeFailure) {
  WriteLanguages({Language("English", "C:\\RA\\ENGLISH.RAL")});
  // One byte is only half of the count word. The file exists and opens, so this is not treated as
  // a missing file: no fallback is tried, and the failed read ends the run with 100.
  s.WriteFile(s.SystemDir() / "ENGLISH.RAL", std::string(1, '\x05'));
  s.Install();
  EXPECT_EQ(s.Run([] { OpenSession(); }), 100);
  EXPECT_NE(s.LogText().find("Runtime error 100 at "), std::string::npos) << s.LogText();
}

TEST_F(Languages, LoadLanguageRecordReadsTheRecordEvenWhenItsFileIsMissing) {
  WriteLanguages({Language("English", "C:\\RA\\ENGLISH.RAL"), Language("Gone", "C:\\RA\\GONE.RAL")});
  s.Install();
  s.Run([] {
    OpenSession();
    EXPECT_TRUE(LoadLanguageRecord(1));
    EXPECT_EQ(Get(Door().LanguageRecord, language_ra::Name), "English");
    // False means the language cannot be used, not that nothing was read: the record is already in
    // place when its .RAL file turns out to be missing.
    EXPECT_FALSE(LoadLanguageRecord(2));
    EXPECT_EQ(Get(Door().LanguageRecord, language_ra::Name), "Gone");
    EXPECT_FALSE(LoadLanguageRecord(3));
    EXPECT_EQ(Get(Door().LanguageRecord, language_ra::Name), "Gone") << "no record 3: nothing read";
    // Record 1 exists and loads, so a 0 is not taken as 1 here; that replacement belongs to the
    // opening of the session.
    EXPECT_FALSE(LoadLanguageRecord(0));
  });
}

}  // namespace
}  // namespace kovi
