// The sysop's keys at the local keyboard: handlers in the slots of SysopKeyHooks, indexed
// by the scan code of the extended key.
#pragma once

#include <cstdint>

namespace kovi {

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

inline constexpr std::uint8_t kSysopFunctionKeyCount = 10;

// Fills the slots with the kit's handlers.
void InstallSysopKeyHandlers();

void SysopQuit();
void SysopHangUp();
void SysopNextOn();
void SysopTimeUp();
void SysopTimeDown();
void SysopSecurity();   // prompts on the status line, reading the local keyboard itself
void SysopPaging();     // likewise
void SysopLineNoise();
void SysopShell();
void SysopLockOut();    // ends the program

// Function-key command n (1 to 10) of CONFIG.RA; the slots hold SysopFunctionKey<n>.
void SysopFunctionKey(std::uint8_t n);
template <std::uint8_t N>
void SysopFunctionKey() {
  static_assert(N >= 1 && N <= kSysopFunctionKeyCount);
  SysopFunctionKey(N);
}

}  // namespace kovi
