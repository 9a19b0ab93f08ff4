// What the kit watches while the door runs, and the door's say in it: the status line on
// the local console, the sysop's keys (set with SetSysopKey of kovi/hooks.h by the scan
// codes below; the slots themselves are Door().SysopKeyHooks) and the kit's handlers for
// them, and the lock on the status-page keys (Door().StatusKeysLocked).
#pragma once

#include <cstdint>

namespace kovi {

// --- The status line, on local screen lines 24 and 25, never sent to the caller.

// Draws page n (1 to 10; 11 to 20 draw page n - 10 even when it is shown already), sets
// the local window around it and records the page.
void ShowStatusPage(std::uint8_t n);
// Rewrites the fields of the shown page that change while the caller waits: the minutes
// left and the chat request on page 1, the clock on page 4.
void RefreshStatusLine();

// --- The sysop's keys at the local keyboard, by the PC scan code of the extended key.

namespace scan {
inline constexpr std::uint8_t kAltQ = 16;
inline constexpr std::uint8_t kAltO = 24;
inline constexpr std::uint8_t kAltS = 31;
inline constexpr std::uint8_t kAltG = 34;
inline constexpr std::uint8_t kAltH = 35;
inline constexpr std::uint8_t kAltJ = 36;
inline constexpr std::uint8_t kAltL = 38;
inline constexpr std::uint8_t kAltN = 49;
inline constexpr std::uint8_t kCursorUp = 72;
inline constexpr std::uint8_t kCursorDown = 80;
inline constexpr std::uint8_t kAltF1 = 104;  // Alt-F1 to Alt-F10 are 104 to 113
inline constexpr std::uint8_t kCtrlPgDn = 118;
inline constexpr std::uint8_t kCtrlPgUp = 132;
}  // namespace scan

// The kit's handlers, each on its key from the door's start (Alt-Q, Alt-H, Alt-N, Alt-S,
// Alt-O, Alt-G, Alt-J, Alt-L); the two time keys are on none until the door places them
// (UseSysopTimeKeys of kovi/keys.h, or SetSysopKey).
void SysopQuit();       // back to the BBS
void SysopHangUp();     // hangs the caller up
void SysopNextOn();     // turns "sysop next" on or off: the sysop takes the node after the caller
void SysopTimeUp();     // a minute more for the caller
void SysopTimeDown();   // a minute less, charged at once
void SysopSecurity();   // prompts on the status line for a new security level
void SysopPaging();     // the paging switch, likewise
void SysopLineNoise();  // sends the caller line noise
void SysopShell();      // a DOS shell (the program COMSPEC names)
void SysopLockOut();    // locks the caller out (security 0) and ends the program

inline constexpr std::uint8_t kSysopFunctionKeyCount = 10;

// Function-key command n (1 to 10) of CONFIG.RA, on Alt-F1 to Alt-F10.
void SysopFunctionKey(std::uint8_t n);

}  // namespace kovi
