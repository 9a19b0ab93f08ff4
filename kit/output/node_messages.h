// Delivery of messages that other nodes have left for this caller; run after every full
// clear of the screen.
#pragma once

namespace kovi {

void ShowNodeMessages();

}  // namespace kovi
