// The key map of the sysop's keys, and the handlers that need no more than a few lines:
// quit, hang up, sysop next, the two time keys, line noise and the DOS shell. The time
// keys are on no key until the door places them (UseSysopTimeKeys, or a slot of its own).
#include "kit/supervise/sysop_keys.h"

#include <array>
#include <string_view>
#include <utility>

#include "kit/input/fossil.h"
#include "kit/output/screen_save.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/supervise/dos_shell.h"
#include "kit/supervise/status_line.h"
#include "kit/supervise/supervision.h"

namespace kovi {
namespace {

// The kit's own handlers are plain functions, so that the map is a constant.
using KitHandler = void (*)();

struct KeySlot {
  std::uint8_t scan;
  KitHandler handler;
};

constexpr KeySlot kKeyMap[] = {
    {scan::kAltQ, SysopQuit},         {scan::kAltO, SysopPaging},      {scan::kAltS, SysopSecurity},
    {scan::kAltG, SysopLineNoise},    {scan::kAltH, SysopHangUp},      {scan::kAltJ, SysopShell},
    {scan::kAltL, SysopLockOut},      {scan::kAltN, SysopNextOn},
};

template <std::size_t... I>
constexpr std::array<KitHandler, sizeof...(I)> FunctionKeyHandlers(std::index_sequence<I...>) {
  return {&SysopFunctionKey<static_cast<std::uint8_t>(I + 1)>...};
}

// Alt-F1 to Alt-F10, in order.
constexpr auto kFunctionKeyHandlers = FunctionKeyHandlers(std::make_index_sequence<kSysopFunctionKeyCount>());

// Characters the line noise never sends, since they would do more than garble the
// screen: among them the Ctrl-F and Ctrl-K macro lead-ins, the form feed (a clear
// screen), XON and XOFF, the AVATAR lead-ins Ctrl-V and Ctrl-Y, and the display-code
// back-quote. Ctrl-X (24) is left out as well: it starts a DOS command in the text, and
// noise must never run a program made of random characters.
constexpr std::string_view kNoiseExcluded{"\x01\x06\x0b\x0c\x11\x13\x16\x17\x18\x19\x1a`"};
constexpr int kNoiseLength = 51;

// A number from 0 to range - 1: a linear congruential generator whose high bits choose.
std::uint8_t NoiseRandom(std::uint32_t range) {
  DoorState& d = Door();
  if (!d.LineNoiseSeeded) {
    d.LineNoiseSeed = Host().TickCount();
    d.LineNoiseSeeded = true;
  }
  d.LineNoiseSeed = d.LineNoiseSeed * 134775813u + 1u;
  return static_cast<std::uint8_t>((static_cast<std::uint64_t>(d.LineNoiseSeed) * range) >> 32);
}

// Up to three draws, each taken again when above 32, so that control characters come up
// often; the excluded ones are drawn again from the start.
char NoiseChar() {
  for (;;) {
    std::uint8_t c = NoiseRandom(255);
    if (c > 32) c = NoiseRandom(255);
    if (c > 32) c = NoiseRandom(255);
    if (kNoiseExcluded.find(static_cast<char>(c)) == std::string_view::npos) return static_cast<char>(c);
  }
}

}  // namespace

void InstallSysopKeyHandlers() {
  auto& slots = Door().SysopKeyHooks;
  // Room for the kit's keys and a few of the door's (norvel moves the two time keys).
  slots.Clear(std::size(kKeyMap) + kFunctionKeyHandlers.size() + 4);
  for (const KeySlot& slot : kKeyMap) slots[slot.scan] = slot.handler;
  for (std::size_t i = 0; i < kFunctionKeyHandlers.size(); ++i) slots[scan::kAltF1 + i] = kFunctionKeyHandlers[i];
}

void SysopQuit() { Halt(0); }

void SysopHangUp() {
  if (Door().LocalMode) Halt(0);
  SetDtr(false);
}

void SysopNextOn() {
  auto& info = Door().ExitInfo;
  Set(info, exit_info::SysopNext, !Get(info, exit_info::SysopNext));
  if (!Door().StatusKeysLocked) ShowStatusPage(11);
}

void SysopTimeUp() {
  AdjustTime(1);
  if (!Door().StatusKeysLocked) ShowStatusPage(1);
}

void SysopTimeDown() {
  Door().SessionTicks = kTicksPerMinute;
  if (!Door().StatusKeysLocked) ShowStatusPage(1);
  SupervisionCheck();
}

void SysopLineNoise() {
  for (int i = 0; i < kNoiseLength; ++i) {
    char c = NoiseChar();
    DoorWrite(std::string_view(&c, 1));
  }
}

void SysopShell() {
  DoorWrite(Door().ShellLeaveText);
  std::unique_ptr<SavedScreen> saved = SaveScreen(1, 1, 80, 25);
  ShowStatusPage(10);
  LocalScreen().ClrScr();
  RunShell("*C", ShellFor::Sysop);
  // The whole screen: the status page recorded with it is drawn again.
  RestoreScreen(std::move(saved));
  DoorWrite(Door().ShellReturnText);
}

}  // namespace kovi
