// The command letters of back-quote display codes and what each does through the output
// channel, on the local console and at the caller at once.
#include <algorithm>
#include <cstdint>

#include "kit/output/display_code_parts.h"
#include "kit/output/output_channel.h"
#include "kit/session/door_state.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

// An argument as a 16-bit number; relative when written with a sign.
struct Argument {
  std::int16_t value = 0;
  bool relative = false;
};

Argument ReadArgument(std::string_view text) {
  bool relative = !text.empty() && (text[0] == '+' || text[0] == '-');
  return {static_cast<std::int16_t>(StrToLong(text)), relative};
}

// The two values of G and D, split at the first comma. Without a comma the whole text
// is the first value and the second is read from no text at all, which is 0.
struct ArgumentPair {
  Argument first;
  Argument second;
};

ArgumentPair ReadPair(std::string_view text) {
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return {ReadArgument(text), ReadArgument({})};
  return {ReadArgument(text.substr(0, comma)), ReadArgument(text.substr(comma + 1))};
}

std::uint8_t LowByte(std::int16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

std::uint8_t Value(std::string_view arguments) { return LowByte(ReadArgument(arguments).value); }

// A column or row, a relative one counted from the cursor's. It is kept within 1 to 255
// rather than wrapped into a byte: column 0 would be a position the console ignores and a
// plain terminal cannot be moved to. The output channel then keeps it on the screen.
std::uint8_t Position(Argument a, std::uint8_t current) {
  int at = a.relative ? current + a.value : a.value;
  return static_cast<std::uint8_t>(std::clamp(at, 1, 255));
}

// A full attribute reaches only a terminal with colours; a plain one keeps its colour on
// both sides.
void Attribute(std::string_view arguments) {
  if (!Door().AnsiMode && !Door().AvatarMode) return;
  TextAttr() = Value(arguments);
  SyncColor();
}

void Background(std::string_view arguments) { DoorTextBackground(Value(arguments)); }
void Foreground(std::string_view arguments) { DoorTextColor(Value(arguments)); }
void High(std::string_view) { DoorHighVideo(); }
void Low(std::string_view) { DoorLowVideo(); }
void ClearToEnd(std::string_view) { DoorClrEol(); }
void ClearScreen(std::string_view) { DoorClrScr(); }
// Centring is done by the text device when the code opens a write.
void Centre(std::string_view) {}

void Column(std::string_view arguments) {
  DoorGotoXY(Position(ReadArgument(arguments), DoorWhereX()), DoorWhereY());
}

void Row(std::string_view arguments) {
  DoorGotoXY(DoorWhereX(), Position(ReadArgument(arguments), DoorWhereY()));
}

void GoTo(std::string_view arguments) {
  ArgumentPair p = ReadPair(arguments);
  std::uint8_t x = Position(p.first, DoorWhereX());
  std::uint8_t y = Position(p.second, DoorWhereY());
  DoorGotoXY(x, y);
}

// Character code and count; a sign here is part of the number, not a direction.
void Repeat(std::string_view arguments) {
  ArgumentPair p = ReadPair(arguments);
  DoorRepeatChar(static_cast<char>(LowByte(p.first.value)), LowByte(p.second.value));
}

struct CodeCommand {
  char letter;
  void (*run)(std::string_view arguments);
};

constexpr CodeCommand kCommands[] = {
    {'A', Attribute},
    {'B', Background},
    {'F', Foreground},
    {'H', High},
    {'L', Low},
    {'E', ClearToEnd},
    {'S', ClearScreen},
    {'C', Centre},
    {'X', Column},
    {'Y', Row},
    {'G', GoTo},
    {'D', Repeat},
};

}  // namespace

void RunDisplayCode(char letter, std::string_view arguments) {
  for (const CodeCommand& command : kCommands) {
    if (command.letter == letter) {
      command.run(arguments);
      return;
    }
  }
}

}  // namespace kovi
