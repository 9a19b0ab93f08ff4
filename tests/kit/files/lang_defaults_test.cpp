// The built-in English texts.
#include "kit/files/lang_defaults.h"

#include <gtest/gtest.h>

#include <array>

namespace kovi {
namespace {

TEST(LangDefaults, ExactlyThe87NumbersHaveATextAndNoOther) {
  int with_text = 0;
  // The counter is wider than the 16-bit text number, since a std::uint16_t would wrap from 0xFFFF
  // to 0 and the loop would never end.
  for (std::uint32_t n = 0; n <= 0xFFFF; ++n) {
    with_text += !DefaultLangText(static_cast<std::uint16_t>(n)).empty();
  }
  EXPECT_EQ(with_text, 87);
  // The total alone would still be 87 if one text vanished and another appeared, so these numbers
  // are checked to be empty one by one.
  for (std::uint16_t none : {0, 3, 72, 73, 383, 396, 473, 654}) {
    EXPECT_EQ(DefaultLangText(none), "") << none;
  }
}

TEST(LangDefaults, TextsAreReproducedByteForByte) {
  // Blanks count in the comparison: the one that ends text 98, for example, or the run inside text
  // 307.
  constexpr std::array<LangDefault, 11> cases{{
      {1, "Y Yes"},
      {68, "YN= Continue? [Yes/no/=]"},
      {98, "Choose a user (enter the line number): "},
      {117, "ON "},
      {118, "OFF"},
      {169, "Name                         Line   BaudRate   Status     Location"},
      {274, "Delete ending   at line #"},
      {283, "Begin your message now. Words are wrapped automaticaly."},
      {307, "To      :"},
      {384, "Jan"},
      {653, "Female"},
  }};
  for (const auto& c : cases) EXPECT_EQ(DefaultLangText(c.number), c.text) << c.number;
}

}  // namespace
}  // namespace kovi
