// The macros that act beyond the text they stand in, driven through the door's whole text
// pipeline: numbers and group names read from the BBS's files, a display file shown, a
// command run, a wait for Enter or a pause, the line hung up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/input/keys.h"
#include "kit/output/text_output.h"
#include "kit/session/config_ra.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "kit/session/halt.h"
#include "tests/kit/output/display_codes_support.h"

namespace kovi {
namespace {

using testing::DisplayCodes;

TEST_F(DisplayCodes, MessageBaseFiles) {
  WriteFile("MSG/MsgInfo.Bbs", std::string("\x05\x00\x5a\x00\x56\x01", 6));
  WriteFile("MSG/USERS.BBS", std::string(3 * 1016 + 20, '\0'));
  EXPECT_EQ(Gives("\x0b" "D \x0b" "E \x0b" "c \x0bH"), "5 90 342 3");
}

TEST_F(DisplayCodes, MsgInfoTooShortForItsRecordIsADiskReadFailure) {
  WriteFile("MSG/MSGINFO.BBS", std::string("\x05\x00", 2));
  EXPECT_THROW(DoorWrite("\x0b" "C"), ProgramStop);
  EXPECT_EQ(Door().FailureCode, failure::kDiskRead);
}

std::string GroupRecord(std::string_view name) {
  std::string record(153, '\0');
  record[2] = static_cast<char>(name.size());
  record.replace(3, name.size(), name);
  return record;
}

TEST_F(DisplayCodes, GroupNamesFromTheWorkDirectoryFirstThenTheSystemDirectory) {
  WriteFile("RA/FGROUPS.RA", GroupRecord("Utilities") + GroupRecord("Games"));
  WriteFile("RA/MGROUPS.RA", GroupRecord("Chat"));
  WriteFile("mgroups.ra", GroupRecord("Local chat"));
  ExitInfoImage& e = Door().ExitInfo;
  const struct {
    std::uint16_t file_group, msg_group;
    const char* names;
  } cases[] = {
      {2, 1, "<Games|Local chat>"},
      {1, 2, "<Utilities|>"},  // beyond the end of the file
      {0, 0, "<|>"},
      {3, 65535, "<|>"},
  };
  for (const auto& c : cases) {
    Set(e, exit_info::UserFileGroup, c.file_group);
    Set(e, exit_info::UserMsgGroup, c.msg_group);
    EXPECT_EQ(Gives("<\x06#|\x06)>"), c.names) << c.file_group << " " << c.msg_group;
  }
}

TEST_F(DisplayCodes, DisplayFileMacroShowsTheFileToTheCaller) {
  WriteFile("HELLO.ASC", "Hello there\r\n");
  EXPECT_EQ(Gives("<\x0b!HELLO|>"), "<Hello there<0D><0A>>");
  EXPECT_EQ(sim_.Console().RowText(1).substr(0, 12), "<Hello there");
}

// A back-quote starts a code even while a name is being collected; the code acts and the
// name goes on.
TEST_F(DisplayCodes, BackQuoteInsideAFileNameStartsACode) {
  WriteFile("HELLO.ASC", "Hi");
  EXPECT_EQ(Gives("\x0b!HEL`F3:LO|."), "Hi.");
  EXPECT_EQ(TextAttr(), 3);
}

TEST_F(DisplayCodes, DisplayFileMacroInsideADisplayFile) {
  WriteFile("OUTER.ASC", "[\x0b!INNER|]");
  WriteFile("INNER.ASC", "inner");
  EXPECT_EQ(Gives("\x0b!OUTER|"), "[inner]");
  EXPECT_FALSE(Door().DisplayInProgress);
}

TEST_F(DisplayCodes, CommandMacroRunsTheCommandWithTheLocalScreenSavedAndRestored) {
  Set(Door().ConfigImage, config_ra::CommandCodesAllowed, 1);
  // The session is handed to the program in EXITINFO.BBS and read back afterwards.
  const ExitInfoImage& e = Door().ExitInfo;
  WriteFile("EXITINFO.BBS", std::string_view(reinterpret_cast<const char*>(e.data()), e.size()));
  Door().ExitInfoRead = true;
  DoorWrite("before");
  EXPECT_EQ(Gives("\x18prog *N arg|after"), "after");
  ASSERT_EQ(sim_.ExecutedCommands().size(), 1u);
  EXPECT_NE(sim_.ExecutedCommands()[0].find("prog"), std::string::npos);
  EXPECT_NE(sim_.ExecutedCommands()[0].find("1 arg"), std::string::npos);
  EXPECT_EQ(sim_.Console().RowText(1).substr(0, 11), "beforeafter");
  EXPECT_TRUE(Door().CommandBuffer.empty());
}

TEST_F(DisplayCodes, WaitForEnterTakesKeysUpToTheEnterKey) {
  sim_.Keys("ab\rc");
  EXPECT_EQ(Gives("<\x01>"), "<>");
  EXPECT_EQ(GetKey(), 'c');
}

TEST_F(DisplayCodes, PauseWaitsOneSecond) {
  std::uint64_t before = sim_.ElapsedMs();
  EXPECT_EQ(Gives("<\x17>"), "<>");
  // Whole timer ticks of 55 ms.
  EXPECT_NEAR(static_cast<double>(sim_.ElapsedMs() - before), 1000.0, 55.0);
}

TEST_F(DisplayCodes, HangUpMacroLowersDtrUnlessLocal) {
  sim_.Line().SetHangUpOnDtr(false);
  Door().LocalMode = true;
  EXPECT_EQ(Gives("\x0bX"), "");
  EXPECT_TRUE(sim_.Line().DtrRaised());
  Door().LocalMode = false;
  EXPECT_EQ(Gives("\x0bX"), "");
  EXPECT_FALSE(sim_.Line().DtrRaised());
}

}  // namespace
}  // namespace kovi
