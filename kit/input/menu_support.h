// What the menus and the line editor share: an item's key matched against a key read,
// and the colours put back as they were before a widget changed them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <kovi/keys.h>
#include <kovi/menu_item.h>

namespace kovi {

// A letter in upper case, every other character as it is.
char UpperLetter(char c);
// The first item whose key the key is (letters in either case); none for an extended key.
std::optional<std::size_t> ItemForKey(const std::vector<MenuItem>& items, const Key& key);
// Sets the text attribute (foreground, blink and background) for both sides.
void UseTextAttr(std::uint8_t attr);

}  // namespace kovi
