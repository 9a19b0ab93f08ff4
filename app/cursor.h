// The local cursor's shape, through the BIOS video service.
#pragma once

namespace norvel {

void HideCursor();
void ShowCursor();

}  // namespace norvel
