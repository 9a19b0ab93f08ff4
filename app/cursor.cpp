/*
 * Hides and shows the local cursor by its BIOS shape: 0x26 is 6 plus the bit 0x20, which hides it.
 */
#include "app/cursor.h"

#include <kovi/session.h>

namespace norvel {

void HideCursor() { kovi::Host().SetCursorShape(0x26, 7); }

void ShowCursor() { kovi::Host().SetCursorShape(6, 7); }

}  // namespace norvel
