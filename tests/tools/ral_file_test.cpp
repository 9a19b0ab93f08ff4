// The .RAL writer, read back the way the door reads it: index words decoded with
// w - w div 256, a colour byte at each position, the text up to the next position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/util/byte_image.h"
#include "tools/rafile/ral_file.h"

namespace rafile {
namespace {

// Builds .RAL images in memory with BuildRal and takes them apart again with a small reader that
// does its own decoding instead of calling DecodeRalPosition. ReadBack gets a text's start and end
// from PositionOf, so it depends on texts lying in number order without gaps. Builder and parser
// return a value that is true on failure, hence ASSERT_FALSE for success.
struct ReadText {
  std::uint8_t colour;
  std::string bytes;
};

// Text k as the door's reader finds it (before it drops trailing filler).
std::size_t PositionOf(const std::vector<std::uint8_t>& file, std::size_t k) {
  // Word 0 holds the highest text number, so the word for text k sits at byte 2k.
  std::uint16_t w = kovi::ReadWord(file, 2 * k);
  return w - w / 256;
}

ReadText ReadBack(const std::vector<std::uint8_t>& file, std::uint16_t k) {
  std::size_t start = PositionOf(file, k);
  // The last text has no following index word and runs to the end of the file.
  std::size_t end = k == kovi::ReadWord(file, 0) ? file.size() : PositionOf(file, k + 1);
  EXPECT_LT(start, end) << "text " << k;
  return {file[start], std::string(file.begin() + static_cast<std::ptrdiff_t>(start + 1),
                                   file.begin() + static_cast<std::ptrdiff_t>(end))};
}

TEST(RalPosition, EveryOffsetUpTo65280EncodesAndDecodesBack) {
  for (std::uint32_t offset = 0; offset <= kLastRalPosition; ++offset) {
    std::optional<std::uint16_t> word = EncodeRalPosition(offset);
    ASSERT_TRUE(word) << offset;
    ASSERT_EQ(DecodeRalPosition(*word), offset);
  }
  EXPECT_EQ(EncodeRalPosition(kLastRalPosition), 65535);
  // Offset 65281 would need the word 65537, which no longer fits 16 bits.
  EXPECT_FALSE(EncodeRalPosition(kLastRalPosition + 1));
  EXPECT_EQ(DecodeRalPosition(600), 598u);
}

TEST(RalFile, TextsReadBackWithColourAndBytes) {
  // Text 2 is long enough that text 3 starts past offset 255, where the index word and
  // the offset first differ.
  std::vector<RalText> texts = {
      {68, 14, "YN= Continue? [Yes/no/=]\xFF"},
      {1, 0, "Y Yes"},
      {2, 0x1F, std::string(200, 'n')},
      {3, 7, "three"},
  };
  std::vector<std::uint8_t> file;
  ASSERT_FALSE(BuildRal(texts, file));
  ASSERT_EQ(kovi::ReadWord(file, 0), 68);
  for (const RalText& text : texts) {
    ReadText read = ReadBack(file, text.number);
    EXPECT_EQ(read.colour, text.colour) << text.number;
    EXPECT_EQ(read.bytes, text.bytes) << text.number;
  }
  // Text 3 starts at 138 (index) + 6 + 201 = 345, so its word is 346: 346 - 346 / 256 = 345.
  EXPECT_GT(kovi::ReadWord(file, 6), 255 + 1) << "text 3's word is not its offset";
}

TEST(RalFile, MissingNumbersAreEmptyTextsWithoutColour) {
  std::vector<std::uint8_t> file;
  // Numbers 1 to 4 are not given, yet each still takes one byte, a colour of 0, so that ReadBack
  // finds a start before the end.
  ASSERT_FALSE(BuildRal(std::vector<RalText>{{5, 3, "five"}}, file));
  for (std::uint16_t k = 1; k <= 4; ++k) {
    ReadText read = ReadBack(file, k);
    EXPECT_EQ(read.colour, 0);
    EXPECT_EQ(read.bytes, "");
  }
  EXPECT_EQ(ReadBack(file, 5).bytes, "five");
}

TEST(RalFile, NoTextsGiveACountOfZero) {
  std::vector<std::uint8_t> file;
  ASSERT_FALSE(BuildRal({}, file));
  EXPECT_EQ(file, (std::vector<std::uint8_t>{0, 0}));
}

TEST(RalFile, TextsThatCannotBeIndexedAreRefused) {
  std::vector<RalText> texts;
  // Each text takes 256 bytes after an index of 602, so text 254 would start at 65370, the first
  // one out of reach.
  for (std::uint16_t k = 1; k <= 300; ++k) texts.push_back({k, 7, std::string(255, 'x')});
  std::vector<std::uint8_t> file;
  Failure failed = BuildRal(texts, file);
  ASSERT_TRUE(failed);
  EXPECT_NE(failed->find("beyond offset 65280"), std::string::npos) << *failed;
}

TEST(RalFile, ANumberGivenTwiceIsRefused) {
  std::vector<std::uint8_t> file;
  EXPECT_TRUE(BuildRal(std::vector<RalText>{{4, 0, "a"}, {4, 0, "b"}}, file));
}

TEST(RalText, ArgumentSplitsAtTheFirstTwoColons) {
  RalText text;
  // The third colon belongs to the text. The doubled backslash passes four characters, \x07, which
  // the parser turns into one byte.
  ASSERT_FALSE(ParseRalText("65:0x0E:WARNING -- Time remaining: \\x07", text));
  EXPECT_EQ(text.number, 65);
  EXPECT_EQ(text.colour, 14);
  EXPECT_EQ(text.bytes, "WARNING -- Time remaining: \x07");
}

TEST(RalText, BadArgumentsAreRefused) {
  RalText text;
  // In turn: no colour, no text, number 0 (the place of the count), a colour too big for a byte, a
  // number that is not one, and a negative colour.
  for (std::string_view arg : {"65", "65:14", "0:14:x", "65:256:x", "x:1:y", "65:-1:x"}) {
    EXPECT_TRUE(ParseRalText(arg, text)) << arg;
  }
  EXPECT_TRUE(ParseRalText("9:0:" + std::string(256, 'x'), text));
  EXPECT_FALSE(ParseRalText("9:0:" + std::string(255, 'x'), text));
}

}  // namespace
}  // namespace rafile
