// The text and number routines, case by case through tables.
#include "kit/util/text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kovi {
namespace {

// Pins down the edge cases of the kit's number, padding, trimming, case and conversion routines.
// The tests share no state and need no simulator, as each hands literal input to free functions
// and compares the result. Several routines have no way to report bad input and answer with zero
// or an empty text, so the tables hold malformed and overflowing input beside the good.
TEST(LongToStr, HasNoSignAndNoLeadingZeros) {
  EXPECT_EQ(LongToStr(0), "0");
  EXPECT_EQ(LongToStr(-1), "0");
  EXPECT_EQ(LongToStr(-5), "0");
  EXPECT_EQ(LongToStr(INT32_MIN), "0");
  EXPECT_EQ(LongToStr(7), "7");
  EXPECT_EQ(LongToStr(1000), "1000");
  EXPECT_EQ(LongToStr(2147483647), "2147483647");
}

TEST(RepeatChar, GivesCountCopies) {
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(RepeatChar('-', 3), "---");
  EXPECT_EQ(RepeatChar(' ', 255).size(), 255u);
}

TEST(Padding, FitsShorterTextsAndNeverCuts) {
  EXPECT_EQ(PadLeftWith("123", 2, '0'), "123");
  EXPECT_EQ(PadLeftWith("5", 2, '0'), "05");
  EXPECT_EQ(PadLeftWith("ab", 2, '0'), "ab");
  EXPECT_EQ(PadLeft("ab", 5), "   ab");
  EXPECT_EQ(PadRightWith("", 3, '-'), "---");
  EXPECT_EQ(PadRightWith("abcd", 3, '-'), "abcd");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  EXPECT_EQ(PadRight("", 0), "");
  EXPECT_EQ(PadRight("x", 255).size(), 255u);
}

TEST(LastChar, IsZeroForEmptyText) {
  EXPECT_EQ(LastChar(""), '\0');
  EXPECT_EQ(LastChar("abc"), 'c');
}

TEST(Trim, RemovesAllFourBlanksAtTheEndsOnly) {
  // The length of 4 is needed: built from the literal alone, the string would end at its zero byte
  // and lose the last two blanks.
  const std::string blanks{"\t \0\xFF", 4};
  EXPECT_TRUE(IsBlank('\0') && IsBlank('\t') && IsBlank(' ') && IsBlank('\xFF'));
  EXPECT_FALSE(IsBlank('\n') || IsBlank('a') || IsBlank('\xFE'));
  EXPECT_EQ(Trim(blanks + blanks), "");
  EXPECT_EQ(Trim(blanks + "two words" + blanks), "two words");
  EXPECT_EQ(TrimLeft(blanks + "a "), "a ");
  EXPECT_EQ(TrimRight(" a" + blanks), " a");
}

// A text longer than a ShortString is cut after its end's blanks go and before its
// start's do: blanks left at the cut stay, and leading blanks shorten what is kept.
TEST(Trim, CutsALongTextBetweenTrimmingItsEnds) {
  // Of these 269 characters the two blanks at the end go first, and the cut to 255 keeps 2 blanks,
  // 250 w and 3 blanks. The leading two go last, which leaves 253.
  const std::string words = "  " + std::string(250, 'w') + "     " + std::string(10, 'x') + "  ";
  EXPECT_EQ(Trim(words).str(), std::string(250, 'w') + "   ");
  // The cut leaves 255 blanks and drops the x, so nothing remains.
  EXPECT_EQ(Trim(std::string(300, ' ') + "x"), "");
  EXPECT_EQ(Trim(" " + std::string(300, 'y') + " ").str(), std::string(254, 'y'));
}

struct BackslashCase {
  std::string_view in;
  std::string_view out;
};

TEST(AddBackslash, EndsADirectoryWithTheSeparatorItUses) {
  constexpr std::array<BackslashCase, 11> cases{{
      {"", ""},
      {"  \t ", ""},
      {"C:", "C:"},
      {"C:\\RA", "C:\\RA\\"},
      {"C:\\RA\\", "C:\\RA\\"},
      {"  C:\\RA  ", "C:\\RA\\"},
      {"d:ra", "d:ra\\"},
      {"RA\\NODE1", "RA\\NODE1\\"},
      {"/home/bbs", "/home/bbs/"},
      {"/home/bbs/", "/home/bbs/"},
      {"ra", "ra/"},
  }};
  for (const auto& c : cases) EXPECT_EQ(AddBackslash(c.in), c.out) << '"' << c.in << '"';
}

TEST(UpCase, FoldsAsciiAndTheEightCodePageLetters) {
  EXPECT_EQ(UpperCase("abc xyz 09{"), "ABC XYZ 09{");
  constexpr std::array<std::array<unsigned char, 2>, 8> folds{{
      {129, 154}, {148, 153}, {130, 144}, {164, 165},
      {132, 142}, {135, 128}, {145, 146}, {134, 143},
  }};
  for (auto [lower, upper] : folds) {
    EXPECT_EQ(static_cast<unsigned char>(UpCaseChar(static_cast<char>(lower))), upper) << +lower;
  }
  // 154 is already an upper-case form, and 131, 133 and 136 are accented small letters that have
  // no fold here.
  for (unsigned char other : {131, 133, 136, 154, 0, 255}) {
    EXPECT_EQ(static_cast<unsigned char>(UpCaseChar(static_cast<char>(other))), other) << +other;
  }
  EXPECT_EQ(UpperCase("\x81\x85"), "\x9A\x85");  // u umlaut folds, a grave stays
}

struct NumberCase {
  std::string_view text;
  std::int32_t value;
};

TEST(StrToLong, ReadsTheWholeTextOrGivesZero) {
  // Zero stands for bad input as well as for a real 0, so a caller cannot tell them apart. After $
  // the digits fill all 32 bits, which makes $FFFFFFFF -1; $100000000 overflows, while the leading
  // zeros of $000000001 do no harm.
  constexpr std::array<NumberCase, 21> cases{{
      {" 42 ", 42},
      {"42a", 0},
      {"", 0},
      {"   ", 0},
      {"4 2", 0},
      {"-7", -7},
      {"+7", 7},
      {"-", 0},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"$", 0},
      {"$G", 0},
      {"$FFFFFFFF", -1},
      {"$100000000", 0},
      {"$000000001", 1},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", INT32_MIN},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
  }};
  for (const auto& c : cases) EXPECT_EQ(StrToLong(c.text), c.value) << '"' << c.text << '"';
}

TEST(Hex, BothDirections) {
  EXPECT_EQ(HexByte(0), "00");
  EXPECT_EQ(HexByte(0x1F), "1F");
  EXPECT_EQ(HexByte(0xAB), "AB");
  EXPECT_EQ(HexByte(255), "FF");
  // Only the low byte is kept, so 123 gives 0x23, or 35, and 100 gives 0. The blank in "1 f" adds
  // no digit: counted as a zero it would give 0x0F instead of 31.
  constexpr std::array<std::pair<std::string_view, std::uint8_t>, 8> cases{{
      {"1F", 31}, {"1 f", 31}, {"123", 35}, {"G7", 7},
      {"FF", 255}, {"100", 0}, {"xyz", 0}, {"", 0},
  }};
  for (auto [text, value] : cases) EXPECT_EQ(HexToByte(text), value) << '"' << text << '"';
}

TEST(CStrToString, StopsAtZeroOr255Characters) {
  // sizeof takes in the characters behind the inner zero, so the conversion has to find the end
  // itself.
  constexpr char name[] = "NORVEL.CFG\0junk";
  EXPECT_EQ(CStrToString(std::span(name, sizeof name)), "NORVEL.CFG");
  std::string no_zero(300, 'a');
  EXPECT_EQ(CStrToString(std::span(no_zero.data(), no_zero.size())).size(), 255u);
  EXPECT_EQ(CStrToString(std::span(no_zero.data(), 3)), "aaa");
}

}  // namespace
}  // namespace kovi
