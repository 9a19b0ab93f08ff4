#include "kit/input/fossil.h"

#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"

namespace kovi {
namespace {

constexpr std::uint16_t kNoPort = 255;

bool NoDriver() { return Door().FossilPort == kNoPort; }
// Every call that can change what the driver holds for the kit is counted.
platform::SerialDriver& Driver() {
  ++Door().LineCalls;
  return Host().Driver();
}

}  // namespace

void FossilSetPort(std::uint16_t port) { Door().FossilPort = port; }

void FossilInit() {
  if (NoDriver()) return;
  if (Driver().Init(Door().FossilPort) != platform::SerialDriver::kSignature) {
    DoorWriteLine("Unable to initialize fossil driver!!");
    DoorWrite("\a\a\a");
    Halt(0);
  }
}

void FossilDeinit() {
  if (!NoDriver()) Driver().Deinit(Door().FossilPort);
}

std::uint16_t FossilStatus() {
  DoorState& d = Door();
  d.LastStatusCall = ++d.LineCalls;
  d.LastLineStatus = d.FossilPort == kNoPort ? 0 : Host().Driver().Status(d.FossilPort);
  return d.LastLineStatus;
}

std::uint8_t FossilReceive() { return NoDriver() ? 0 : Driver().Receive(Door().FossilPort); }

void SetDtr(bool raised) {
  if (!NoDriver()) Driver().SetDtr(Door().FossilPort, raised);
}

void PurgeOutput() {
  if (NoDriver()) return;
  Driver().PurgeOutput(Door().FossilPort);
  if (Door().SendBreak) {
    Driver().SetBreak(Door().FossilPort, true);
    Host().Sleep(250);
    Driver().SetBreak(Door().FossilPort, false);
    Host().Sleep(250);
  }
}

bool RemoteKeyReady() {
  return !NoDriver() && (FossilStatus() & platform::SerialDriver::kDataReady) != 0;
}

bool CarrierPresent() { return (FossilStatus() & platform::SerialDriver::kCarrier) != 0; }

bool OutputPending() {
  constexpr std::uint16_t kMask = platform::SerialDriver::kOutputEmpty | platform::SerialDriver::kCarrier;
  return !NoDriver() && (FossilStatus() & kMask) == platform::SerialDriver::kCarrier;
}

// Nothing else runs meanwhile: the platform rests until the line reports the output sent.
void DrainOutput() {
  if (OutputPending()) Host().WaitUntilSent(kDrainLimitMs, false);
}

// The rests end at every key, so the limit is kept by the tick count: the tick under way
// counts as passed, so that the rests never add up to more than the limit.
void DrainOutputUnless(bool (*stop)()) {
  constexpr std::uint32_t kTickMicros = 54925;
  const std::uint32_t start = Host().TickCount();
  while (OutputPending() && !stop()) {
    const std::uint32_t now = Host().TickCount();
    if (now < start) return;  // midnight came: the count restarted
    const std::uint64_t spent_ms = (std::uint64_t{now - start} + 1) * kTickMicros / 1000;
    if (spent_ms >= kDrainLimitMs) return;
    Host().WaitUntilSent(static_cast<unsigned>(kDrainLimitMs - spent_ms), true);
  }
}

void OpenPort() {
  DoorState& d = Door();
  if (d.LocalMode || Get(d.ExitInfo, exit_info::UserName).empty()) return;
  FossilSetPort(static_cast<std::uint16_t>(d.ComPortNumber - 1));
  FossilInit();
}

}  // namespace kovi
