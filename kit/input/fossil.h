// The kit's side of the caller's line: one operation per FOSSIL driver function, each
// guarded by the port number (255: there is no driver to call), and the compound tests
// that key input, supervision and the sysop keys rely on.
#pragma once

#include <cstdint>

namespace kovi {

// The longest one rest of a loop that waits for the line's output to be sent; the loop
// goes on until it is, the line drops, or the program is asked to end.
inline constexpr unsigned kDrainRestMs = 1000;
// The longest the session end waits for its last output to be sent: a caller who stopped
// reading does not hold the door up for the line's whole stall time.
inline constexpr unsigned kSessionEndDrainMs = 3000;

void FossilSetPort(std::uint16_t port);
void FossilInit();  // stops the program when the driver does not answer
void FossilDeinit();
std::uint16_t FossilStatus();
std::uint8_t FossilReceive();  // only when RemoteKeyReady
void SetDtr(bool raised);
void PurgeOutput();

bool RemoteKeyReady();
bool CarrierPresent();
// True while the caller is there and output is still on its way.
bool OutputPending();
// Waits until the output has been sent (or the caller went, or the program ends).
void DrainOutput();
// The same, for at most `limit_ms`.
void DrainOutputWithin(unsigned limit_ms);
// Brings the driver up for a remote caller with a name.
void OpenPort();

}  // namespace kovi
