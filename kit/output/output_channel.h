// The output channel: cursor moves, colours, clearing and repeated characters on the
// local console and, turned into the caller's emulation, on the caller's terminal; and
// the lowest step of all, a byte to the caller alone.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovi {

// A byte to the caller only; dropped without carrier, in a local session or without a
// driver.
void SendChar(std::uint8_t c);
void SendText(std::string_view text);

void DoorTextColor(std::uint8_t colour);
void DoorTextBackground(std::uint8_t colour);
void DoorLowVideo();
void DoorHighVideo();
void DoorGotoXY(std::uint8_t x, std::uint8_t y);
void DoorClrScr();
void DoorClrEol();
void DoorRepeatChar(char c, std::uint8_t count);
std::uint8_t DoorWhereX();
std::uint8_t DoorWhereY();

}  // namespace kovi
