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
inline constexpr std::uint8_t kAltF1 = 104;
inline constexpr std::uint8_t kCtrlPgDn = 118;
inline constexpr std::uint8_t kCtrlPgUp = 132;
}  // namespace scan

// Fills the slots with the kit's handlers.
void InstallSysopKeyHandlers();

void SysopQuit();
void SysopHangUp();
void SysopNextOn();
void SysopTimeUp();
void SysopTimeDown();

}  // namespace kovi
