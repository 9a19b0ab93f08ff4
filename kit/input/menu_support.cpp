/*
 * Matches typed keys to menu items and turns an attribute byte back into colour calls.
 */
#include "kit/input/menu_support.h"

#include "kit/output/output_channel.h"

namespace kovi {

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::optional<std::size_t> ItemForKey(const std::vector<MenuItem>& items, const Key& key) {
  if (!key.IsChar()) return std::nullopt;
  const char typed = UpperLetter(static_cast<char>(key.Character()));
  // Key 0 marks an item without a key.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].key != 0 && UpperLetter(items[i].key) == typed) return i;
  return std::nullopt;
}

// Splits the byte: 0x9E gives colour 14 + 16 = 30 and background 1.
void UseTextAttr(std::uint8_t attr) {
  // DoorTextColor takes blinking as 16 added to the colour.
  DoorTextColor(static_cast<std::uint8_t>((attr & 0x0F) | ((attr & 0x80) != 0 ? 16 : 0)));
  DoorTextBackground(static_cast<std::uint8_t>((attr >> 4) & 7));
}

}  // namespace kovi
