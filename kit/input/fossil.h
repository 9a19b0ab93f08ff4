// The kit's side of the caller's line: one operation per FOSSIL driver function, each
// guarded by the port number (255: there is no driver to call), and the compound tests
// that key input, supervision and the sysop keys rely on.
#pragma once

#include <cstdint>

namespace kovi {

// The longest any wait for the line's output to be sent lasts (at the session end, after
// the warnings and the lock-out screen, before and after a display): a caller who stopped
// reading does not hold the door up for the line's whole stall time at each of them.
inline constexpr unsigned kDrainLimitMs = 3000;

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
// Waits until the output has been sent, the caller went, a signal came or kDrainLimitMs
// passed.
void DrainOutput();
// The same, ending also when `stop` answers true: it is asked before the first rest and
// after every rest that a key or the caller's data ended.
void DrainOutputUnless(bool (*stop)());
// Brings the driver up for a remote caller with a name.
void OpenPort();

}  // namespace kovi
