// The sysop's status line on local screen lines 24 and 25, never sent to the caller.
// ShowStatusPage and RefreshStatusLine are the door's too, declared with their comments
// in kovi/supervise.h.
#pragma once

#include <cstdint>
#include <optional>

#include "kovi/supervise.h"  // ShowStatusPage, RefreshStatusLine

namespace kovi {

// The tick at which the shown page next needs a refresh, if any (page 4's clock).
std::optional<std::uint32_t> NextStatusRefreshTick();

// The colours of CONFIG.RA: the status line's, and the chat request's with the blink bit.
std::uint8_t StatusLineColour();
std::uint8_t ChatRequestColour();

}  // namespace kovi
