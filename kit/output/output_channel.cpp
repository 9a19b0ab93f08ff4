#include "kit/output/output_channel.h"

#include "kit/input/fossil.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"

namespace kovi {

void SendChar(std::uint8_t c) {
  if ((FossilStatus() & platform::SerialDriver::kCarrier) == 0) return;
  if (Door().LocalMode) return;
  if (Door().FossilPort == 255) return;
  Host().Driver().Transmit(Door().FossilPort, c);
}

void SendText(std::string_view text) {
  for (char c : text) SendChar(static_cast<std::uint8_t>(c));
}

// The attribute arithmetic is final; what these send to the caller, and the cursor and
// clearing sequences below, come with the caller's emulations. Until then they act on
// the local console only.
void DoorTextColor(std::uint8_t colour) {
  if (colour >= 16) colour = static_cast<std::uint8_t>((colour & 0x0F) | 0x80);
  TextAttr() = static_cast<std::uint8_t>((TextAttr() & 0x70) | colour);
}

void DoorTextBackground(std::uint8_t colour) {
  TextAttr() = static_cast<std::uint8_t>((TextAttr() & 0x8F) | ((colour & 7) << 4));
}

void DoorLowVideo() { TextAttr() = static_cast<std::uint8_t>(TextAttr() & 0xF7); }

void DoorHighVideo() { TextAttr() = static_cast<std::uint8_t>(TextAttr() | 0x08); }

void DoorGotoXY(std::uint8_t x, std::uint8_t y) { LocalScreen().GotoXY(x, y); }

void DoorClrScr() {
  if (Door().SessionOpen) {
    TextAttr() = 3;
    Door().RemoteAttr = 3;
  }
  LocalScreen().ClrScr();
}

void DoorClrEol() { LocalScreen().ClrEol(); }

void DoorRepeatChar(char c, std::uint8_t count) {
  for (std::uint8_t i = 0; i < count; ++i) DoorWrite(std::string_view(&c, 1));
}

std::uint8_t DoorWhereX() { return static_cast<std::uint8_t>(LocalScreen().WhereX()); }

std::uint8_t DoorWhereY() { return static_cast<std::uint8_t>(LocalScreen().WhereY()); }

}  // namespace kovi
