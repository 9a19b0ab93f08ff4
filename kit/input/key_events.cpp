// Keys as events: the extended keys' names by PC scan code, and ReadKey over GetKey.
#include <kovi/keys.h>

#include <array>

#include "kit/input/keys.h"
#include "kit/session/door_state.h"
#include "kit/supervise/sysop_keys.h"

namespace kovi {
namespace {

struct NamedScan {
  std::uint8_t scan;
  KeyName name;
};

// The PC scan codes of the named extended keys. The caller's terminal keys and BBS
// control keys are turned into these codes as they arrive (kit/input/remote_keys.cpp).
constexpr std::array kNamedScans = {
    NamedScan{59, KeyName::F1},        NamedScan{60, KeyName::F2},        NamedScan{61, KeyName::F3},
    NamedScan{62, KeyName::F4},        NamedScan{63, KeyName::F5},        NamedScan{64, KeyName::F6},
    NamedScan{65, KeyName::F7},        NamedScan{66, KeyName::F8},        NamedScan{67, KeyName::F9},
    NamedScan{68, KeyName::F10},       NamedScan{71, KeyName::Home},      NamedScan{72, KeyName::Up},
    NamedScan{73, KeyName::PgUp},      NamedScan{75, KeyName::Left},      NamedScan{77, KeyName::Right},
    NamedScan{79, KeyName::End},       NamedScan{80, KeyName::Down},      NamedScan{81, KeyName::PgDn},
    NamedScan{82, KeyName::Insert},    NamedScan{83, KeyName::Delete},    NamedScan{115, KeyName::CtrlLeft},
    NamedScan{116, KeyName::CtrlRight},
};

}  // namespace

KeyName NameOfScan(std::uint8_t scan) {
  for (const NamedScan& n : kNamedScans)
    if (n.scan == scan) return n.name;
  return KeyName::Other;
}

Key ReadKey() {
  const std::uint8_t c = GetKey();
  if (c != 0) return Key::Char(c);
  return Key::Extended(GetKey());
}

void UseSysopTimeKeys(bool on) {
  auto& slots = Door().SysopKeyHooks;
  slots[scan::kCursorUp] = on ? SysopTimeUp : nullptr;
  slots[scan::kCursorDown] = on ? SysopTimeDown : nullptr;
}

}  // namespace kovi
