// The sysop's status line on local screen lines 24 and 25, never sent to the caller.
#pragma once

#include <cstdint>
#include <optional>

namespace kovi {

// Draws page n (1 to 10; 11 to 20 draw page n - 10 even when it is shown already), sets
// the local window around it and records the page.
void ShowStatusPage(std::uint8_t n);
// Rewrites the fields of the shown page that change while the caller waits: the minutes
// left and the chat request on page 1, the clock on page 4.
void RefreshStatusLine();
// The tick at which the shown page next needs a refresh, if any (page 4's clock).
std::optional<std::uint32_t> NextStatusRefreshTick();

// The colours of CONFIG.RA: the status line's, and the chat request's with the blink bit.
std::uint8_t StatusLineColour();
std::uint8_t ChatRequestColour();

}  // namespace kovi
