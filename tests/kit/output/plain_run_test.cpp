// Runs of plain text: every byte value at every place of a text, across the blocks the
// scan takes at a time and the tail after them.
#include "kit/output/plain_run.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kovi {
namespace {

// The bytes the stages act on while idle, as they say themselves.
bool StageActsOn(unsigned c) {
  return StartsAvatarCommand(static_cast<std::uint8_t>(c)) || InterpreterActsOn(static_cast<char>(c));
}

TEST(PlainRun, TheActedOnBytesAreTheAvatarLeadsTheBackQuoteAndTheActingControls) {
  std::string acted;
  for (unsigned c = 0; c < 256; ++c) {
    if (kActedOn[c]) acted.push_back(static_cast<char>(c));
  }
  EXPECT_EQ(acted, std::string("\x01\x06\x07\x0B\x0C\x16\x17\x18\x19\x1A`"));
}

TEST(PlainRun, EndsAtTheFirstActedOnByteWhereverItStands) {
  constexpr std::size_t kLength = 70;  // four blocks and a tail
  for (unsigned c = 0; c < 256; ++c) {
    for (std::size_t at = 0; at < kLength; ++at) {
      std::string text(kLength, 'a');
      text[at] = static_cast<char>(c);
      text.back() = '`';  // a later acted-on byte never counts
      const std::size_t expected = StageActsOn(c) ? at : kLength - 1;
      ASSERT_EQ(PlainRunLength(text), expected) << "byte " << c << " at " << at;
      // The same text seen from each later start: the run is measured from there.
      for (std::size_t from = 1; from <= at; from += 7) {
        ASSERT_EQ(PlainRunLength(std::string_view(text).substr(from)), expected - from) << c << " " << from;
      }
    }
  }
}

TEST(PlainRun, MatchesAByteByByteScanOfRandomText) {
  std::mt19937 random(21);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 200, '\0');
    for (char& ch : text) ch = static_cast<char>(random() % 4 == 0 ? random() % 0x20 : random() % 256);
    std::size_t expected = 0;
    while (expected < text.size() && !StageActsOn(static_cast<std::uint8_t>(text[expected]))) ++expected;
    ASSERT_EQ(PlainRunLength(text), expected) << round;
  }
  EXPECT_EQ(PlainRunLength({}), 0u);
}

}  // namespace
}  // namespace kovi
