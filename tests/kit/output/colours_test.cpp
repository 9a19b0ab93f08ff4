// Colours by name: each name is its PC colour number, and a door that sets colours by
// name sends the caller the same bytes as one that sets them by number.
#include <kovi/colours.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "kit/output/text_output.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

static_assert(static_cast<int>(Colour::Black) == 0 && static_cast<int>(Colour::Blue) == 1 &&
              static_cast<int>(Colour::Brown) == 6 && static_cast<int>(Colour::LightGray) == 7 &&
              static_cast<int>(Colour::DarkGray) == 8 && static_cast<int>(Colour::LightRed) == 12 &&
              static_cast<int>(Colour::Yellow) == 14 && static_cast<int>(Colour::White) == 15);

// Every foreground on a background that changes too, each with a character.
void ByNumber() {
  OpenSession();
  for (std::uint8_t c = 0; c < 16; ++c) {
    DoorTextColor(c);
    DoorTextBackground(static_cast<std::uint8_t>((c + 3) % 8));
    DoorWrite("x");
  }
}

void ByName() {
  OpenSession();
  for (std::uint8_t c = 0; c < 16; ++c) {
    if (c % 2 == 0) {
      DoorTextColor(static_cast<Colour>(c));
      DoorTextBackground(static_cast<Colour>((c + 3) % 8));
    } else {
      SetColours(static_cast<Colour>(c), static_cast<Colour>((c + 3) % 8));
    }
    DoorWrite("x");
  }
}

std::string CallerGets(void (*door)(), std::uint8_t attributes) {
  DoorSession s;
  s.RemoteCaller(38400, attributes);
  s.Install();
  EXPECT_EQ(s.Run(door), 0);
  return s.CallerGot();
}

TEST(ColoursByName, SendTheSameBytesAsTheNumbers) {
  const std::string by_number = CallerGets(ByNumber, 0x08);  // an ANSI terminal
  EXPECT_EQ(std::count(by_number.begin(), by_number.end(), 'x'), 16);
  EXPECT_GE(std::count(by_number.begin(), by_number.end(), '\x1b'), 16) << "each colour is sent";
  EXPECT_EQ(CallerGets(ByName, 0x08), by_number);
}

}  // namespace
}  // namespace kovi
