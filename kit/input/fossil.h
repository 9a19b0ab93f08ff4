// The kit's side of the caller's line: one operation per FOSSIL driver function, each
// guarded by the port number (255: there is no driver to call), and the compound tests
// that key input, supervision and the sysop keys rely on.
#pragma once

#include <cstdint>

namespace kovi {

// The pause between two looks of a loop that waits for the line's output to drain: short
// against a line's transfer time, long enough that a caller who stops reading does not
// keep the processor busy.
inline constexpr unsigned kDrainPauseMs = 20;

void FossilSetPort(std::uint16_t port);
void FossilInit();  // stops the program when the driver does not answer
void FossilDeinit();
std::uint16_t FossilStatus();
std::uint8_t FossilReceive();  // only when RemoteKeyReady
void SetDtr(bool raised);
void PurgeOutput();

bool RemoteKeyReady();
bool CarrierPresent();
void DrainOutput();
// Brings the driver up for a remote caller with a name.
void OpenPort();

}  // namespace kovi
