// The byte transformations of the line's options: the telnet filter (what reaches the
// door and what is answered, for each kind of command), IAC doubling, and UTF-8 to and
// from code page 437, each as one table of cases.
#include "platform/real/line_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::LineCodec;
using platform::TelnetFilter;

// Takes ints because braced values above 127 would not narrow into a signed char, and each is cast
// one by one. Building from numbers also keeps zero bytes, where a std::string made from a plain
// literal would end at the first one.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// DO and DONT speak of what the door does, WILL and WONT of what the caller does. So DO is
// answered with WILL or WONT, and WILL with DO or DONT.
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr int BINARY = 0, ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31;

struct TelnetCase {
  const char* what;
  bool offered;     // the door offered its options first (listen)
  std::string in;   // from the caller, in one piece
  std::string data;     // what the door receives
  std::string replies;  // what the door answers
};

// Each direction of an option has its own state: DO ECHO is agreed, WILL ECHO refused. Only a
// change or a refusal is answered, so two ends can't confirm each other forever. In the last case
// DONT ECHO silently takes back the offer, and the DO ECHO after it is a new request that gets
// WILL ECHO.
TEST(TelnetFilter, TakesCommandsOutOfTheInputAndAnswersWhereDue) {
  const TelnetCase cases[] = {
      {"plain text", false, "abc", "abc", ""},
      {"IAC IAC is the byte 255", false, Bytes({'a', IAC, IAC, 'b'}), Bytes({'a', 255, 'b'}), ""},
      {"Enter as CR NUL", false, Bytes({'x', 13, 0, 'y'}), "x\ry", ""},
      {"Enter as CR LF", false, "x\r\ny", "x\ry", ""},
      {"CR CR NUL", false, Bytes({13, 13, 0}), "\r\r", ""},
      {"a NUL not after CR stays", false, Bytes({'a', 0, 'b'}), Bytes({'a', 0, 'b'}), ""},
      {"LF alone stays", false, "a\nb", "a\nb", ""},
      {"NOP, GA, AYT vanish", false, Bytes({'a', IAC, 241, IAC, 249, IAC, 246, 'b'}), "ab", ""},
      {"CR, a command, then NUL", false, Bytes({13, IAC, 241, 0}), Bytes({13, 0}), ""},
      {"subnegotiation skipped", false, Bytes({'a', IAC, SB, NAWS, 0, 80, IAC, IAC, 0, 25, IAC, SE, 'b'}), "ab", ""},
      {"DO an unknown option: WONT", false, Bytes({IAC, DO, TTYPE}), "", Bytes({IAC, WONT, TTYPE})},
      {"WILL an unknown option: DONT", false, Bytes({IAC, WILL, NAWS}), "", Bytes({IAC, DONT, NAWS})},
      {"each refusal is answered", false, Bytes({IAC, DO, TTYPE, IAC, DO, TTYPE}), "",
       Bytes({IAC, WONT, TTYPE, IAC, WONT, TTYPE})},
      {"WONT or DONT for what is off: silence", false, Bytes({IAC, WONT, ECHO, IAC, DONT, ECHO}), "", ""},
      {"DO ECHO: agreed once", false, Bytes({IAC, DO, ECHO, IAC, DO, ECHO}), "", Bytes({IAC, WILL, ECHO})},
      {"WILL BINARY: agreed", false, Bytes({IAC, WILL, BINARY}), "", Bytes({IAC, DO, BINARY})},
      {"WILL ECHO from the caller: refused", false, Bytes({IAC, WILL, ECHO}), "", Bytes({IAC, DONT, ECHO})},
      {"DONT after agreeing: WONT", false, Bytes({IAC, DO, SGA, IAC, DONT, SGA}), "",
       Bytes({IAC, WILL, SGA, IAC, WONT, SGA})},
      {"offered and acknowledged: no answer", true,
       Bytes({IAC, DO, ECHO, IAC, DO, SGA, IAC, DO, BINARY, IAC, WILL, BINARY}), "", ""},
      {"offered and refused: no answer", true, Bytes({IAC, DONT, ECHO, IAC, WONT, BINARY}), "", ""},
      {"offered, refused, asked again", true, Bytes({IAC, DONT, ECHO, IAC, DO, ECHO}), "",
       Bytes({IAC, WILL, ECHO})},
  };
  for (const TelnetCase& c : cases) {
    // A fresh filter for each case, since agreed options and a CR just seen would carry over into
    // the next.
    TelnetFilter filter;
    std::string offers;
    // The offers go to a string of their own, so that replies holds only what the input provoked.
    if (c.offered) filter.Offer(offers);
    std::string data, replies;
    // One byte per call: the filter has to remember an unfinished command or a CR between calls,
    // while data and replies gather the results.
    for (char b : c.in) filter.Feed(static_cast<std::uint8_t>(b), data, replies);
    EXPECT_EQ(data, c.data) << c.what;
    EXPECT_EQ(replies, c.replies) << c.what;
  }
}

// BINARY appears twice because it is agreed separately for each direction. ECHO and SGA are
// offered only for the door's side.
TEST(TelnetFilter, OffersWhatABbsOffers) {
  TelnetFilter filter;
  std::string offers;
  filter.Offer(offers);
  EXPECT_EQ(offers, Bytes({IAC, WILL, ECHO, IAC, WILL, SGA, IAC, WILL, BINARY, IAC, DO, BINARY}));
}

TEST(TelnetFilter, ASequenceSplitAnywhereGivesTheSameResult) {
  const std::string in = Bytes({'a', IAC, IAC, 13, 0, IAC, SB, 24, 1, IAC, SE, IAC, DO, TTYPE, 'z', 13, 10});
  // Both ends are included, so one piece may be empty. With cut 4 the first piece ends in CR and
  // the second starts with its NUL, which must still vanish; cut 2 parts the doubled IAC.
  for (std::size_t cut = 0; cut <= in.size(); ++cut) {
    LineCodec codec(true, false);
    std::string data, replies;
    codec.Decode(in.substr(0, cut), data, replies);
    codec.Decode(in.substr(cut), data, replies);
    EXPECT_EQ(data, Bytes({'a', 255, 13, 'z', 13})) << cut;
    EXPECT_EQ(replies, Bytes({IAC, WONT, TTYPE})) << cut;
  }
}

// The byte is an int so that a failure prints its number, not a character.
struct EncodeCase {
  bool telnet;
  bool utf8;
  int byte;
  std::string wire;
};

// With both options on, the translation decides what is sent: 0xFF becomes the no-break space, C2
// A0, and nothing is left to double. Without UTF-8 the same byte goes out as FF FF.
TEST(LineCodec, EncodesEachByteForTheLine) {
  const EncodeCase cases[] = {
      {false, false, 255, Bytes({255})},
      {true, false, 255, Bytes({255, 255})},
      {true, false, 'A', "A"},
      {false, true, 0x1B, "\x1b"},           // ESC of an ANSI sequence
      {false, true, 0x07, "\x07"},           // control bytes are not glyphs here
      {false, true, 0x7F, "\x7f"},
      {false, true, 0xFE, "\xe2\x96\xa0"},   // the square
      {false, true, 0xC4, "\xe2\x94\x80"},   // box drawing
      {true, true, 0xFF, "\xc2\xa0"},        // no IAC in UTF-8
      {true, true, 0x84, "\xc3\xa4"},
  };
  for (const EncodeCase& c : cases) {
    // A const codec will do, as encoding a byte depends only on the two options and not on earlier
    // bytes.
    const LineCodec codec(c.telnet, c.utf8);
    std::string wire;
    codec.Encode(static_cast<std::uint8_t>(c.byte), wire);
    EXPECT_EQ(wire, c.wire) << c.byte << " telnet " << c.telnet << " utf8 " << c.utf8;
  }
}

struct DecodeCase {
  const char* what;
  std::string in;
  std::string out;
};

TEST(LineCodec, DecodesUtf8IntoCodePage437) {
  // The euro literal is split before "b" because a hex escape takes in every hex digit that
  // follows; "x" is none and needs no split. For the two-byte letter, C3 A4 gives U+00E4, which is
  // 0x84 in code page 437.
  const DecodeCase cases[] = {
      {"ASCII and controls", "a\x1b[A\r", "a\x1b[A\r"},
      {"two-byte letter", "\xc3\xa4", "\x84"},
      {"three-byte glyph", "\xe2\x96\x91", "\xb0"},
      {"no code page 437 glyph: dropped", "a\xe2\x82\xac" "b", "ab"},  // the euro sign
      {"four-byte character dropped", "\xf0\x9f\x98\x80x", "x"},
      {"a lone continuation dropped", "\x80x", "x"},
      {"a cut sequence dropped, the next byte kept", "\xc3x", "x"},
      {"overlong form dropped", "\xc0\x81x", "x"},
      {"a glyph of a control code is not a key", "\xe2\x98\xba", ""},  // the smiley of 0x01
  };
  for (const DecodeCase& c : cases) {
    // Cutting at each place shows that an unfinished character is held between calls: E2 in one
    // piece and 96 91 in the next still give B0.
    for (std::size_t cut = 0; cut <= c.in.size(); ++cut) {
      LineCodec codec(false, true);
      std::string data, replies;
      codec.Decode(c.in.substr(0, cut), data, replies);
      codec.Decode(c.in.substr(cut), data, replies);
      EXPECT_EQ(data, c.out) << c.what << " cut at " << cut;
    }
  }
}

// A NOP sits between the two bytes of one letter. Taken out first, it lets C3 and A4 meet and give
// 0x84; in the other order the 255 after C3 would cut the character short.
TEST(LineCodec, TakesTelnetOffBeforeUtf8) {
  LineCodec codec(true, true);
  std::string data, replies;
  codec.Decode(Bytes({0xC3, IAC, 241, 0xA4, 13, 0}), data, replies);
  EXPECT_EQ(data, "\x84\r");
}

}  // namespace
