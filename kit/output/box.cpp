// Drawing a box (kovi/box.h) through the output channel, row by row.
#include <kovi/box.h>

#include <algorithm>
#include <array>
#include <string>

#include "kit/input/line_input.h"
#include "kit/output/output_channel.h"
#include "kit/output/text_output.h"

namespace kovi {
namespace {

struct Frame {
  char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

constexpr std::array kFrames = {
    Frame{'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'},  // single lines
    Frame{'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'},  // double lines
    Frame{'+', '+', '+', '+', '-', '|'},
};

void Run(char c, std::size_t count) {
  if (count > 0) DoorRepeatChar(c, static_cast<std::uint8_t>(count));
}

void TopEdge(const Frame& f, std::size_t inner, std::string_view title) {
  // " title " fits between a line character on each side when the box is wide enough;
  // the characters below a blank that LiteralText leaves out take no room.
  std::string kept;
  for (char c : title)
    if (static_cast<unsigned char>(c) >= 32 && kept.size() + 4 < inner) kept.push_back(c);
  DoorWrite(std::string(1, f.top_left));
  if (kept.empty()) {
    Run(f.horizontal, inner);
  } else {
    const std::string shown = LiteralText(kept);
    const std::size_t width = kept.size() + 2;  // as shown, with its blanks
    const std::size_t left = (inner - width) / 2;
    Run(f.horizontal, left);
    DoorWrite(" " + shown + " ");
    Run(f.horizontal, inner - width - left);
  }
  DoorWrite(std::string(1, f.top_right));
}

}  // namespace

void DrawBox(const Box& box) {
  const Frame& f = kFrames[static_cast<std::size_t>(box.lines)];
  const std::uint8_t x = std::clamp<std::uint8_t>(box.x, 1, 79);
  const std::uint8_t width = std::clamp<std::uint8_t>(box.width, 2, static_cast<std::uint8_t>(81 - x));
  const std::uint8_t height = std::max<std::uint8_t>(box.height, 2);
  const std::size_t inner = width - 2u;
  SetColours(box.colour, box.background);
  DoorGotoXY(x, box.y);
  TopEdge(f, inner, box.title);
  for (int row = 1; row + 1 < height; ++row) {
    DoorGotoXY(x, static_cast<std::uint8_t>(box.y + row));
    DoorWrite(std::string(1, f.vertical));
    Run(' ', inner);
    DoorWrite(std::string(1, f.vertical));
  }
  DoorGotoXY(x, static_cast<std::uint8_t>(box.y + height - 1));
  DoorWrite(std::string(1, f.bottom_left));
  Run(f.horizontal, inner);
  DoorWrite(std::string(1, f.bottom_right));
  DoorGotoXY(static_cast<std::uint8_t>(x + 1), static_cast<std::uint8_t>(box.y + 1));
}

}  // namespace kovi
