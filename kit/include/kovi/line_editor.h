// A line editor: a field of a fixed width on the screen, where the caller types and edits
// a text up to a maximum length, starting from a default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <kovi/colours.h>

namespace kovi {

// The characters a field takes when it takes digits only (LineField::allowed).
inline constexpr std::string_view kDigits = "0123456789";

struct LineField {
  // The cells the field takes on the screen, from the cursor's place when EditLine is
  // called (cut to end at column 80); a text longer than this scrolls in it.
  std::uint8_t width = 20;
  // The most characters the text takes (1 to 255).
  std::uint8_t max_length = 20;
  // Shown in the cells after the text, e.g. '.', or code page 437's '\xB0'; a character
  // below a blank is shown as a blank.
  char fill = ' ';
  Colour colour = Colour::White;
  Colour background = Colour::Blue;  // Black to LightGray
  // Letters a to z typed are taken as A to Z.
  bool upper_case = false;
  // When not empty, only these characters are taken (after the upper-case change), e.g.
  // kDigits.
  std::string_view allowed;
  // Each character is shown as '*'.
  bool password = false;
  // The text the field starts with (cut to max_length), the cursor after it.
  std::string_view default_value;
};

struct EditResult {
  // True when the caller ended with Enter; false with Esc.
  bool accepted = false;
  // The text typed; after Esc, the default.
  std::string text;
};

// Shows the field and edits it until Enter or Esc. A character typed (a blank or above,
// as the mask allows) goes in at the cursor while the text is shorter than max_length;
// Left and Right move the cursor, Home and End to the text's start and end; Backspace
// takes back the character before the cursor, Delete takes the one under it (at the end of
// the text, the one before: many terminals send DEL for their Backspace key). Other keys
// are passed over. The field is then shown with the text from its start (the default
// again after Esc), the cursor just after the field, and the colours from before the call.
// A plain terminal gets the same field, redrawn with backspaces.
EditResult EditLine(const LineField& field);

}  // namespace kovi
