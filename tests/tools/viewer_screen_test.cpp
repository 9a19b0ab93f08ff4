// What kovi-view draws for the messages a console server sends, in-process: whatever a
// server puts in a frame, program output or a refusal, the terminal gets only what the
// renderer draws for a grid (glyphs, colours, cursor moves), never a byte of the
// server's as it came; and whom the viewer trusts to serve it.
#include "tools/viewer/viewer_screen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "platform/real/console_frame.h"
#include "tests/harness/terminal_bytes.h"
#include "tests/harness/test_seed.h"
#include "tools/viewer/server_trust.h"

namespace {

using kovi::testing::ForeignTerminalBytes;
using norvel::viewer::ViewerScreen;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A frame whose cells hold `text` from the top left (in light grey), then every byte
// value in turn with every attribute.
std::string HostileFrame(const std::string& text) {
  platform::ConsoleFrame frame;
  for (std::size_t i = 0; i < platform::ConsoleGrid::kBytes / 2; ++i) {
    frame.cells[i * 2] = static_cast<std::uint8_t>(i < text.size() ? text[i] : i);
    frame.cells[i * 2 + 1] = static_cast<std::uint8_t>(i < text.size() ? 0x07 : i * 7);
  }
  return frame.Encode();
}

std::string Message(char tag, const std::string& body = {}) { return std::string(1, tag) + body; }

// Sequences a hostile server, or any program run on the door's pseudo-terminal, may write.
const std::vector<std::string> kInjections = {
    "\x1b]0;evil\x07",               // the window title
    "\x1b]2;evil\x1b\\",             // the same, ended by ST
    "\x1b]52;c;ZXZpbA==\x07",        // the clipboard
    "\x1b[?1049h",                   // the alternate screen
    "\x1b[?1000h\x1b[?2004h",        // mouse reports, bracketed paste
    "\x1bP1$qm\x1b\\",               // a DCS request
    "\x1bPq#0;2;0;0;0#0~~@@vv\x1b\\",  // sixel graphics
    "\x1b_evil\x1b\\",               // APC
    "\x1b^evil\x1b\\",               // PM
    "\x1b[21t\x1b[6n\x1b[c",         // reports the terminal would answer
    "\x1b[999999999;-1;;;;;;;;;;;;;;;;;;;;;;;;;H",  // odd parameters
    "\x1b[4i\x1b[5i",                // the printer
    "\x1b#8\x1b(0\x1b)B\x1b*<",      // alignment test, character sets
    "\x1b",                          // a bare escape
    "\x9b" "31m\x9d" "0;shown\x9c",   // C1 controls as bytes (drawn as CP437 glyphs)
    "\xc2\x9b" "31m\xc2\x9d" "0;shown\xc2\x9c",  // and in UTF-8 (dropped)
    "\x1b]8;;file:///etc/passwd\x1b\\here\x1b]8;;\x1b\\",  // a hyperlink
    "\x1b" "c",                       // a terminal reset
};

TEST(ViewerScreen, AFrameOfEveryByteIsDrawnAsGlyphs) {
  ViewerScreen screen;
  const std::string drawn = screen.Take(HostileFrame("\x1b]0;evil\x07\x1b[?1049h\x9b" "2J DOOR-SCREEN"));
  EXPECT_EQ(ForeignTerminalBytes(drawn), "");
  EXPECT_TRUE(Has(drawn, "DOOR-SCREEN"));
  EXPECT_TRUE(Has(drawn, "\u2190]0;evil\u2022\u2190[?1049h\u00a2" "2J")) << "the escapes shown as their glyphs";
  EXPECT_FALSE(screen.Program());
}

TEST(ViewerScreen, ProgramOutputReachesTheTerminalOnlyThroughTheGrid) {
  for (const std::string& injection : kInjections) {
    ViewerScreen screen;
    std::string drawn = screen.Take(HostileFrame("DOOR"));
    drawn += screen.Take(Message('S'));
    EXPECT_TRUE(screen.Program());
    const std::string output = "BEFORE" + injection + "AFTER";
    // Whole, then cut after every byte into two messages.
    drawn += screen.Take(Message('P', output + "\r\n"));
    for (std::size_t cut = 1; cut < output.size(); ++cut) {
      drawn += screen.Take(Message('P', output.substr(0, cut)));
      drawn += screen.Take(Message('P', output.substr(cut) + "\r\n"));
    }
    EXPECT_EQ(ForeignTerminalBytes(drawn), "") << testing::PrintToString(injection);
    EXPECT_FALSE(Has(drawn, "evil")) << testing::PrintToString(injection);
    EXPECT_TRUE(Has(drawn, "BEFORE")) << testing::PrintToString(injection);
    EXPECT_FALSE(Has(drawn, "\x1b[?1049h") || Has(drawn, "\x1b]") || Has(drawn, "\x1bP"));
  }
}

TEST(ViewerScreen, TheDoorsScreenComesBackAfterTheProgramAndStrayMessagesChangeNothing) {
  ViewerScreen screen;
  EXPECT_EQ(screen.Take(Message('P', "\x1b]0;evil\x07 not in a program")), "") << "program output before a start";
  EXPECT_EQ(screen.Take(Message('Z', "\x1b]0;evil\x07")), "") << "a message of no known kind";
  EXPECT_EQ(screen.Take(Message('F', "short")), "") << "a frame of the wrong size";
  EXPECT_TRUE(Has(screen.Take(HostileFrame("DOOR-SCREEN")), "DOOR-SCREEN"));
  screen.Take(Message('S'));
  EXPECT_TRUE(Has(screen.Take(Message('P', "$ PROMPT")), "PROMPT"));
  const std::string back = screen.Take(HostileFrame("DOOR-SCREEN"));
  EXPECT_FALSE(screen.Program());
  EXPECT_TRUE(Has(back, "DOOR-SCREEN")) << "drawn again over the program's screen";
  EXPECT_EQ(ForeignTerminalBytes(back), "");
}

TEST(ViewerScreen, ARefusalIsKeptAsPrintableText) {
  ViewerScreen screen;
  EXPECT_EQ(screen.Take(Message('B', "another viewer\x1b]0;evil\x07 is attached\r\n\x9b" "2J" + std::string(500, 'x'))),
            "");
  ASSERT_TRUE(screen.Refused());
  const std::string& reason = *screen.Refused();
  EXPECT_TRUE(reason.starts_with("another viewer?]0;evil? is attached???2J")) << reason;
  EXPECT_LT(reason.size(), 300u);
  for (char c : reason) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << static_cast<int>(c);
}

// Random messages of every kind, random bytes in each: the terminal gets the renderer's
// bytes only, whatever comes. (The fuzz target viewer_messages does the same at length.)
TEST(ViewerScreen, RandomMessagesDrawOnlyWhatTheRendererDraws) {
  const std::optional<unsigned> seed = kovi::testing::TestSeed();
  ASSERT_TRUE(seed) << "KOVI_SEED is not a number";
  std::mt19937 random(*seed);
  const std::string kTags = "FSPBFPPPx";
  const std::string kSequenceBytes = "\x1b[]P\\;?0123456789mH\x07\x18\x9b\xc2";
  ViewerScreen screen;
  std::string drawn;
  for (int i = 0; i < 3000; ++i) {
    const char tag = kTags[random() % kTags.size()];
    std::string body;
    const std::size_t size = tag == 'F' ? platform::ConsoleFrame::kSize - 1 : random() % 64;
    for (std::size_t b = 0; b < size; ++b) {
      // Mostly the bytes sequences are made of, so that long ones come together.
      const unsigned pick = random() % 4;
      body += pick == 0 ? kSequenceBytes[random() % kSequenceBytes.size()] : static_cast<char>(random());
    }
    if (tag == 'F') {  // a cursor on the screen, so that the frame is taken
      body[body.size() - 4] = static_cast<char>(1 + random() % 80);
      body[body.size() - 3] = static_cast<char>(1 + random() % 25);
    }
    drawn += screen.Take(Message(tag, body), {static_cast<int>(random() % 30), static_cast<int>(random() % 90)});
  }
  EXPECT_EQ(ForeignTerminalBytes(drawn), "") << "seed " << *seed << " (KOVI_SEED runs it again)";
}

TEST(ViewerTrust, TrustsItsOwnUserAndTheNamedOnesOnly) {
  using norvel::viewer::Distrust;
  const norvel::viewer::ServerCredentials other{4321, 65534};
  EXPECT_FALSE(Distrust("/tmp/s", {1234, 1000}, 1000, {}));
  EXPECT_FALSE(Distrust("/tmp/s", other, 1000, {65534}));
  EXPECT_FALSE(Distrust("/tmp/s", other, 1000, {7, 65534}));
  EXPECT_TRUE(Distrust("/tmp/s", other, 0, {})) << "root is no exception";
  EXPECT_TRUE(Distrust("/tmp/s", {1, 0}, 1000, {})) << "nor is a server of root";
  const std::optional<std::string> why = Distrust("/tmp/s", other, 1000, {7});
  ASSERT_TRUE(why);
  const std::string user = norvel::viewer::DescribeUser(65534);
  EXPECT_TRUE(Has(*why, "/tmp/s is served by process 4321 of user " + user + ", not by user " +
                            norvel::viewer::DescribeUser(1000) + " or " + norvel::viewer::DescribeUser(7)))
      << *why;
  EXPECT_TRUE(Has(*why, "--trust-user ")) << *why;
  EXPECT_TRUE(Has(*Distrust("/tmp/s", {0, 65534}, 1000, {}), "served by a process of user")) << "no pid known";
}

TEST(ViewerTrust, ATrustedUserIsANameOrANumber) {
  using norvel::viewer::NamedUser;
  EXPECT_EQ(std::get<uid_t>(NamedUser("root")), 0u);
  EXPECT_EQ(std::get<uid_t>(NamedUser("65534")), 65534u);
  EXPECT_EQ(std::get<uid_t>(NamedUser("123456")), 123456u) << "a number needs no user entry";
  for (const char* wrong : {"", "no-such-user-here", "12x", "-1", "4294967295", "99999999999999999999"}) {
    const auto named = NamedUser(wrong);
    ASSERT_TRUE(std::holds_alternative<std::string>(named)) << wrong;
    EXPECT_TRUE(std::get<std::string>(named).starts_with("no user is named ")) << wrong;
  }
  EXPECT_EQ(std::get<std::string>(NamedUser("ev\x1b]0;il")), "no user is named ev?]0;il");
}

}  // namespace
