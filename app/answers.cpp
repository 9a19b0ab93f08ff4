#include "app/answers.h"

#include <kovi/program.h>
#include <kovi/session.h>

namespace norvel {
namespace {

namespace fields = kovi::exit_info;

void InvertBit(kovi::ByteField field, std::uint8_t bit) {
  auto& info = kovi::Door().ExitInfo;
  kovi::Set(info, field, static_cast<std::uint8_t>(kovi::Get(info, field) ^ bit));
}

// The entry below the top of the menu stack becomes the hang-up menu. With a top outside
// 2 to 51 that entry does not exist, and nothing is written.
void PushHangUpMenu() {
  auto& info = kovi::Door().ExitInfo;
  std::uint8_t top = kovi::Get(info, fields::MenuStackTop);
  if (top < 2 || top > fields::kMenuStackEntries + 1) return;
  kovi::Set(info, fields::MenuStackEntry(top - 1u), "T_HANGUP");
}

}  // namespace

void RefuseRules() {
  PushHangUpMenu();
  InvertBit(fields::UserAttributes, 0x01);
  kovi::Halt(0);
}

void AcceptRules(const DoorSettings& settings) { kovi::ClearUserFlags(kovi::CallerFlags(), settings.START_FLAG); }

void StayVisible(const DoorSettings& settings) {
  auto level = static_cast<std::uint16_t>(settings.NORMAL_LEVEL);
  if (kovi::Get(kovi::Door().ExitInfo, fields::UserSecurity) < level) kovi::SetSecurity(level);
  if (settings.NORMAL_FLAG.view() != "NO") kovi::SetUserFlags(kovi::CallerFlags(), settings.NORMAL_FLAG);
}

void BeHidden(const DoorSettings& settings) {
  InvertBit(fields::UserAttributes2, 0x08);
  kovi::SetSecurity(static_cast<std::uint16_t>(settings.HIDDEN_LEVEL));
}

}  // namespace norvel
