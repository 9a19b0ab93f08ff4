// The flag strings that name user flags ("A1B3", any case, blanks and commas between), and
// setting and clearing the flags they name.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

#include "kit/session/security.h"

namespace kovi {
namespace {

struct FlagCase {
  const char* text;
  // One byte for each letter A to D, in that order, with flag n of a letter at bit n-1: B3 is 0x04
  // in the second byte, C7 is 0x40 in the third.
  FlagSets named;
  friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.text; }
};

class FlagStrings : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagStrings, NameTheirFlags) { EXPECT_EQ(ParseFlags(GetParam().text), GetParam().named); }

// A flag is a letter directly followed by a digit from 1 to 8. In "AB12" the B displaces the A and
// the 2 is left over, so only B1 is named; the blank in "A 1" parts the pair, so nothing is.
INSTANTIATE_TEST_SUITE_P(Cases, FlagStrings,
                         ::testing::Values(FlagCase{"A1", {0x01, 0, 0, 0}},
                                           FlagCase{"a1", {0x01, 0, 0, 0}},
                                           FlagCase{"B3C7", {0, 0x04, 0x40, 0}},
                                           FlagCase{"AB12", {0, 0x01, 0, 0}},
                                           FlagCase{"A12", {0x01, 0, 0, 0}},
                                           FlagCase{"D8", {0, 0, 0, 0x80}},
                                           FlagCase{"A1A8A1", {0x81, 0, 0, 0}},
                                           FlagCase{" a1, d2 ", {0x01, 0, 0, 0x02}},
                                           FlagCase{"E1", {0, 0, 0, 0}},
                                           FlagCase{"A0", {0, 0, 0, 0}},
                                           FlagCase{"A9", {0, 0, 0, 0}},
                                           FlagCase{"A 1", {0, 0, 0, 0}},
                                           FlagCase{"A", {0, 0, 0, 0}},
                                           FlagCase{"", {0, 0, 0, 0}}),
                         [](const auto& p) {
                           std::string name;
                           // GoogleTest takes only letters, digits and underscores in a case name,
                           // so "A 1" becomes "A_1".
                           for (char c : std::string_view(p.param.text))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           // The index keeps names distinct when two texts differ only in replaced
                           // characters.
                           return "Text_" + name + "_" + std::to_string(p.index);
                         });

TEST(UserFlags, ClearAndSetTouchOnlyTheNamedFlags) {
  FlagSets sets{0x03, 0x10, 0x00, 0x80};  // A1 A2 B5 D8
  ClearUserFlags(sets, "A1");
  EXPECT_EQ(sets, (FlagSets{0x02, 0x10, 0x00, 0x80}));
  // A2 is already set, so setting must not toggle it.
  SetUserFlags(sets, "A2");
  EXPECT_EQ(sets, (FlagSets{0x02, 0x10, 0x00, 0x80}));
  SetUserFlags(sets, "c1d8b5");
  EXPECT_EQ(sets, (FlagSets{0x02, 0x10, 0x01, 0x80}));
  // Neither names a flag, so clearing them must leave all four bytes alone.
  ClearUserFlags(sets, "E1 A0");
  EXPECT_EQ(sets, (FlagSets{0x02, 0x10, 0x01, 0x80}));
}

}  // namespace
}  // namespace kovi
