// The terminal key decoder: byte sequences of real terminals to PC keys, sequences split
// across reads, the lone Escape after the timeout, and UTF-8 to code page 437.
#include "platform/real/terminal_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/real/terminal_key_table.h"

namespace {

using platform::TerminalKeyDecoder;

// One terminal input and the PC keys it must give. A case whose last read leaves a sequence
// unfinished must set timeout, or the test's final Pending check fails.
struct KeyCase {
  const char* name;
  std::vector<std::string> reads;  // fed one after another
  bool timeout;                    // nothing more came after the last read
  std::string keys;                // PC key bytes expected
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// An extended key is two bytes, 0 and then the scan code: Ext(72), cursor up, is 0, 72. The zero
// is built by count because the literal "\0" would convert to an empty string.
std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// ESC O is both Alt-O and the start of F1's ESC O P, so only the timeout can settle it. In
// "\xff\xc3x" the first byte is never valid UTF-8 and the second needs a continuation byte; both
// go, but the x that breaks the sequence is kept as a key.
const KeyCase kCases[] = {
    {"letter", {"a"}, false, "a"},
    {"Enter", {"\r"}, false, "\r"},
    {"Backspace as DEL", {"\x7f"}, false, "\b"},
    {"Backspace as BS", {"\b"}, false, "\b"},
    {"Tab", {"\t"}, false, "\t"},
    {"Ctrl-C is a key", {"\x03"}, false, "\x03"},
    {"Ctrl-@ is extended", {std::string(1, '\0')}, false, Ext(3)},
    {"lone ESC after the timeout", {"\x1b"}, true, "\x1b"},
    {"two ESCs", {"\x1b\x1b"}, true, "\x1b\x1b"},
    {"cursor up", {"\x1b[A"}, false, Ext(72)},
    {"cursor up, application mode", {"\x1bOA"}, false, Ext(72)},
    {"cursor down split over reads", {"\x1b", "[", "B"}, false, Ext(80)},
    {"Home VT220", {"\x1b[1~"}, false, Ext(71)},
    {"End xterm", {"\x1b[F"}, false, Ext(79)},
    {"Delete", {"\x1b[3~"}, false, Ext(83)},
    {"F1 xterm", {"\x1bOP"}, false, Ext(59)},
    {"F1 VT220", {"\x1b[11~"}, false, Ext(59)},
    {"F1 Linux console", {"\x1b[[A"}, false, Ext(59)},
    {"F10", {"\x1b[21~"}, false, Ext(68)},
    {"Alt-F1", {"\x1b[1;3P"}, false, Ext(104)},
    {"Alt-F10", {"\x1b[21;3~"}, false, Ext(113)},
    {"Ctrl-PgUp", {"\x1b[5;5~"}, false, Ext(132)},
    {"Ctrl-PgDn", {"\x1b[6;5~"}, false, Ext(118)},
    {"Alt-Q", {"\x1bq"}, false, Ext(16)},
    {"Alt-Shift-Q", {"\x1bQ"}, false, Ext(16)},
    {"Alt-L", {"\x1bl"}, false, Ext(38)},
    {"Alt-N", {"\x1bn"}, false, Ext(49)},
    {"Alt-O waits for the timeout (ESC O starts F1 too)", {"\x1bO"}, true, Ext(24)},
    {"keys run together", {"x\x1b[Ay"}, false, std::string("x").append(Ext(72)).append("y")},
    {"unknown sequence is dropped whole", {"\x1b[200~ab"}, false, "ab"},
    {"broken-off ESC [ gives ESC and [", {"\x1b["}, true, "\x1b["},
    {"UTF-8 a-umlaut", {"\xc3\xa4"}, false, "\x84"},
    {"UTF-8 split over reads", {"\xc3", "\xa4"}, false, "\x84"},
    {"UTF-8 light shade", {"\xe2\x96\x91"}, false, "\xb0"},
    {"UTF-8 without a PC glyph is dropped", {"x\xe2\x82\xacy"}, false, "xy"},
    {"invalid UTF-8 is dropped", {"\xff\xc3x"}, false, "x"},
    {"incomplete UTF-8 at the timeout is dropped", {"\xe2\x96"}, true, ""},
};

// A test name from a case's description: its letters and digits.
std::string CaseName(const char* text) {
  // GoogleTest allows no spaces or punctuation in these names and requires them to be unique, so
  // two descriptions must differ in more than punctuation: "Alt-F1" becomes AltF1.
  std::string name;
  for (const char* p = text; *p != 0; ++p) {
    // Without the cast, a negative char passed to isalnum would be undefined behaviour.
    if (std::isalnum(static_cast<unsigned char>(*p)) != 0) name += *p;
  }
  return name;
}

class KeyCaseTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyCaseTest, GivesThePcKeys) {
  const KeyCase& c = GetParam();
  TerminalKeyDecoder d;
  for (const std::string& read : c.reads) d.Feed(read);
  // The timeout comes after the last read, so bytes split over several reads are still joined
  // first.
  if (c.timeout) d.Timeout();
  // TakeKey hands out one byte at a time, so an extended key takes two turns of the loop.
  std::string keys;
  while (d.HasKey()) keys.push_back(static_cast<char>(d.TakeKey()));
  EXPECT_EQ(keys, c.keys);
  // Nothing may stay undecided, or it would run into the next key typed.
  EXPECT_FALSE(d.Pending());
}

INSTANTIATE_TEST_SUITE_P(Terminal, KeyCaseTest, testing::ValuesIn(kCases),
                         [](const auto& test) { return CaseName(test.param.name); });

TEST(TerminalKeyDecoder, KeepsALoneEscapePendingUntilTheTimeout) {
  TerminalKeyDecoder d;
  d.Feed("\x1b");
  // ESC alone may still begin a sequence, so it is reported as pending and not yet as a key.
  EXPECT_FALSE(d.HasKey());
  EXPECT_TRUE(d.Pending());
  d.Feed("[D");  // the rest came in time: cursor left, not Escape
  EXPECT_EQ(d.TakeKey(), 0);
  EXPECT_EQ(d.TakeKey(), 75);
  EXPECT_FALSE(d.HasKey());
}

TEST(TerminalKeyTable, NamesEachSequenceOnce) {
  std::set<std::string_view> seen;
  for (const auto& k : platform::kKeySequences) {
    // insert reports false for bytes already seen; a sequence listed twice could stand for two
    // keys. The message leaves out the leading ESC so that printing it does not send the terminal
    // a control sequence.
    EXPECT_TRUE(seen.insert(k.bytes.View()).second) << "twice: " << k.bytes.View().substr(1);
    EXPECT_EQ(k.bytes.View().front(), '\x1b');
  }
}

}  // namespace
