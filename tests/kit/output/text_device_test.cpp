// The door text device: pieces of 128 characters, centring, hot keys and the line editor.
#include <gtest/gtest.h>

#include <string>

#include "kit/input/keys.h"
#include "kit/output/output_channel.h"
#include "kit/output/text_device.h"
#include "kit/output/text_output.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

// A session opened for an ANSI caller, the screen cleared, the cursor on row 5.
void Opened() {
  OpenSession();
  DoorGotoXY(1, 5);
}

struct CentreCase {
  std::string text;
  int column;  // where the write starts after centring
};

TEST(TextDevice, CentresAWriteThatOpensWithTheCentreCode) {
  for (const CentreCase& c : {CentreCase{"`C:Welcome\r\n", 38}, CentreCase{"`c:Welcome", 38},
                              CentreCase{"`C:" + std::string(80, 'w'), 1}, CentreCase{"`C:" + std::string(81, 'w'), 1},
                              CentreCase{"`C:", 41}, CentreCase{"`C:" + std::string(79, 'w'), 2},
                              // measured with the caller's name, "Test Caller", in place of Ctrl-F A
                              CentreCase{"`C:Hi \x06" "A\r\n", 34}}) {
    DoorSession s;
    Set(s.exit_info, exit_info::UserAttributes, 0x08);
    s.Install();
    s.Sim().Keys("\r");
    static std::string text;
    static int column_after;
    text = c.text;
    s.Run([] {
      Opened();
      DoorWrite(text);
      column_after = DoorWhereX();
    });
    // The code itself is taken by the interpreter; the text after it starts in the
    // column, and a write of the code alone leaves the cursor there.
    std::size_t first = s.Sim().Console().RowText(5).find_first_not_of(' ');
    int start = first == std::string::npos ? column_after : static_cast<int>(first) + 1;
    EXPECT_EQ(start, c.column) << c.text;
  }
}

TEST(TextDevice, ALongWriteGoesInPiecesAndOnlyAPieceThatOpensWithTheCodeIsCentred) {
  DoorSession s;
  Set(s.exit_info, exit_info::UserAttributes, 0x08);
  s.Install();
  s.Run([] {
    Opened();
    // 128 characters fill the first piece; the second opens with the centre code.
    DoorWrite(std::string(128, '.') + "`C:ab");
  });
  // The first 80 dots fill row 5, 48 more row 6; then the second piece is centred on row
  // 6 (a width of 2: column 40) and overwrites the dots there.
  EXPECT_EQ(s.Sim().Console().RowText(6).substr(39, 5), "ab...");
  EXPECT_EQ(s.Sim().Console().RowText(6).substr(0, 39), std::string(39, '.'));
}

TEST(TextDevice, AMacroWithAnEffectActsWhileTheCentredLineIsMeasuredAndAgainWhenWritten) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  static DoorSession* session;
  static std::size_t sent_before;
  session = &s;
  s.Run([] {
    Opened();
    sent_before = session->CallerGot().size();
    DoorWrite("`C:ab\x0B\\");  // Ctrl-K and a backslash: clear to the end of the line
  });
  // Measuring clears from column 1, before the cursor moves to column 40; writing clears
  // again after "ab".
  EXPECT_EQ(s.CallerGot().substr(sent_before), "\x1b[K\x1b[39Cab\x1b[K");
}

TEST(TextDevice, LineEditor) {
  struct Case {
    std::string keys;
    std::string line;
    std::string row;  // what the echo left on the screen
  };
  for (const Case& c : {Case{"a\bb\r", "b", "b"}, Case{"\b\bx\r", "x", "x"}, Case{"`q\r", "`q", "`q"},
                        Case{std::string("a\0H b\x01\r", 7), "a b", "a b"},
                        Case{std::string(130, 'k') + "\r", std::string(126, 'k'), std::string(80, 'k')}}) {
    DoorSession s;
    Set(s.exit_info, exit_info::UserAttributes, 0x08);
    s.Install();
    s.Sim().Keys(c.keys);
    static ShortString line;
    s.Run([] {
      Opened();
      line = DeviceReadLine();
    });
    EXPECT_EQ(line.str(), c.line);
    std::string row = s.Sim().Console().RowText(5);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    EXPECT_EQ(row, c.row);
  }
}

TEST(TextDevice, HotKeyStopsOutputAfterTheCurrentCharacterAndIsReadAgain) {
  DoorSession s;
  Set(s.exit_info, exit_info::UserAttributes, 0x08);
  s.Install();
  static std::uint8_t read_after;
  s.Sim().Keys("xs");
  s.Run([] {
    Opened();
    Door().HotKeys = "sS";
    Host().Wait(std::nullopt);  // the caller types while the text goes out
    DoorWrite("abcdef");
    read_after = GetKey();
  });
  // "x" is not a hot key and is lost during "a"; "s" stops the output after "b".
  EXPECT_EQ(s.Sim().Console().RowText(5).substr(0, 3), "ab ");
  EXPECT_EQ(read_after, 's');
}

// Nothing waits during the write, yet the poll after each piece looks at the line: the
// carrier lost before a long write ends the session after its first piece, which the
// local screen still shows.
TEST(TextDevice, ACarrierLostDuringALongWriteIsNoticedAfterThePiece) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  static DoorSession* session;
  static bool written;
  session = &s;
  written = false;
  s.Run([] {
    Opened();
    session->Sim().Line().SetCarrier(false);
    DoorWrite(std::string(3 * kDevicePiece, 'x'));
    written = true;
  });
  EXPECT_FALSE(written);
  EXPECT_NE(s.LogText().find("Carrier lost."), std::string::npos) << s.LogText();
  EXPECT_EQ(s.Sim().Console().RowText(5), std::string(80, 'x'));
  EXPECT_EQ(s.Sim().Console().RowText(6).substr(0, 49), std::string(48, 'x') + " ");
}

}  // namespace
}  // namespace kovi
