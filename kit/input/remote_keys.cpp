#include "kit/input/remote_keys.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "kit/input/fossil.h"
#include "kit/session/door_state.h"

namespace kovi {
namespace {

constexpr std::uint8_t kEsc = 27;
// ESC with nothing after it for two whole timer ticks (at least 110 ms) is the Escape
// key; a terminal sends the rest of a sequence together with its ESC.
constexpr std::uint32_t kLoneEscapeTicks = 3;
constexpr int kScanCodeTries = 255;   // status reads after a received 0

struct Translation {
  std::uint8_t received;
  std::uint8_t scan;
};

// Control keys of BBS terminals and the keys they stand for on a PC.
constexpr std::array kControlKeys = {
    Translation{1, 115},    // Ctrl-A: Ctrl-cursor left
    Translation{3, 81},     // Ctrl-C: PgDn
    Translation{6, 116},    // Ctrl-F: Ctrl-cursor right
    Translation{7, 83},     // Ctrl-G: Del
    Translation{18, 73},    // Ctrl-R: PgUp
    Translation{22, 82},    // Ctrl-V: Ins
    Translation{127, 83},   // DEL: Del
};

// The final byte of ESC "[" x and the key it stands for.
constexpr std::array kCursorKeys = {
    Translation{'A', 72},  // cursor up
    Translation{'B', 80},  // cursor down
    Translation{'C', 77},  // cursor right
    Translation{'D', 75},  // cursor left
    Translation{'H', 71},  // Home
    Translation{'K', 79},  // End
    Translation{'F', 79},  // End
};

// The final byte of ESC "O" x (the keys of a terminal in its application mode, and the
// first four function keys of a VT100) and the key it stands for.
constexpr std::array kSingleShiftKeys = {
    Translation{'A', 72},  // cursor up
    Translation{'B', 80},  // cursor down
    Translation{'C', 77},  // cursor right
    Translation{'D', 75},  // cursor left
    Translation{'H', 71},  // Home
    Translation{'F', 79},  // End
    Translation{'P', 59},  // F1
    Translation{'Q', 60},  // F2
    Translation{'R', 61},  // F3
    Translation{'S', 62},  // F4
};

// The number n of ESC "[" n "~" and the key it stands for.
constexpr std::array kNumberedKeys = {
    Translation{1, 71},   // Home
    Translation{2, 82},   // Insert
    Translation{3, 83},   // Delete
    Translation{4, 79},   // End
    Translation{5, 73},   // PgUp
    Translation{6, 81},   // PgDn
    Translation{11, 59},  // F1
    Translation{12, 60},  // F2
    Translation{13, 61},  // F3
    Translation{14, 62},  // F4
    Translation{15, 63},  // F5
    Translation{17, 64},  // F6
    Translation{18, 65},  // F7
    Translation{19, 66},  // F8
    Translation{20, 67},  // F9
    Translation{21, 68},  // F10
};

// A number longer than this is no key's: the sequence is handed on as it came.
constexpr std::size_t kMaxKeyDigits = 2;

template <std::size_t N>
int ScanFor(const std::array<Translation, N>& table, std::uint8_t b) {
  for (const Translation& t : table)
    if (t.received == b) return t.scan;
  return -1;
}

void Append(std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) Door().RemoteKeys.Append(static_cast<char>(b));
}

void AppendExtended(int scan) { Append({0, static_cast<std::uint8_t>(scan)}); }

bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// The byte after ESC "[" and its digits: "~" ends a numbered key; anything else, or a
// number no key has, goes on as the bytes that came.
void FinishNumber(std::uint8_t b) {
  DoorState& d = Door();
  const std::string_view digits = d.RemoteHeldDigits.view();
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  if (int scan = ScanFor(kNumberedKeys, static_cast<std::uint8_t>(n)); b == '~' && scan >= 0) {
    AppendExtended(scan);
  } else {
    Append({kEsc, '['});
    for (char c : digits) Append({static_cast<std::uint8_t>(c)});
    Append({b});
  }
  d.RemoteHeldDigits = ShortString();
}

void TakeExtendedKey() {
  for (int i = 0; i < kScanCodeTries; ++i) {
    if (RemoteKeyReady()) {
      Append({0, FossilReceive()});
      return;
    }
  }
  // A 0 with nothing after it is dropped.
}

// Feeds one byte from the line to the translation. A terminal key that has begun (ESC,
// ESC "[") is held in the door's state, so that the polls in between go on as in any
// wait: the sysop's keys act, the inactivity limit counts. True when no key is held.
bool Translate(std::uint8_t b) {
  DoorState& d = Door();
  switch (std::exchange(d.RemoteHeld, HeldEscape::None)) {
    case HeldEscape::Escape:
      if (b == '[') {
        d.RemoteHeld = HeldEscape::Bracket;
        return false;
      }
      if (b == 'O') {
        d.RemoteHeld = HeldEscape::SingleShift;
        return false;
      }
      Append({kEsc, b});
      return true;
    case HeldEscape::Bracket:
      // The bytes after the ESC have no time limit: only the session's own limits end
      // the wait.
      if (IsDigit(b)) {
        d.RemoteHeld = HeldEscape::Number;
        d.RemoteHeldDigits = ShortString(std::string_view(reinterpret_cast<const char*>(&b), 1));
        return false;
      }
      if (int scan = ScanFor(kCursorKeys, b); scan >= 0) {
        AppendExtended(scan);
      } else {
        Append({kEsc, '[', b});
      }
      return true;
    case HeldEscape::Number:
      if (IsDigit(b) && d.RemoteHeldDigits.size() < kMaxKeyDigits) {
        d.RemoteHeld = HeldEscape::Number;
        d.RemoteHeldDigits.Append(static_cast<char>(b));
        return false;
      }
      FinishNumber(b);
      return true;
    case HeldEscape::SingleShift:
      if (int scan = ScanFor(kSingleShiftKeys, b); scan >= 0) {
        AppendExtended(scan);
      } else {
        Append({kEsc, 'O', b});
      }
      return true;
    case HeldEscape::None:
      break;
  }
  if (b == kEsc) {
    d.RemoteHeld = HeldEscape::Escape;
    d.RemoteHeldTick = Host().TickCount();
    return false;
  }
  if (b == 0) {
    TakeExtendedKey();
  } else if (int scan = ScanFor(kControlKeys, b); scan >= 0) {
    AppendExtended(scan);
  } else {
    Append({b});
  }
  return true;
}

// The tick count restarts at midnight: an ESC held across it is due at once.
bool LoneEscapeDue() {
  const DoorState& d = Door();
  if (d.RemoteHeld != HeldEscape::Escape) return false;
  const std::uint32_t now = Host().TickCount();
  return now < d.RemoteHeldTick || now - d.RemoteHeldTick >= kLoneEscapeTicks;
}

}  // namespace

void TakeRemoteKey() {
  if (!Door().LocalMode) TakeRemoteKeyAsPolled(RemoteKeyReady() ? platform::SerialDriver::kDataReady : 0);
}

void TakeRemoteKeyAsPolled(std::uint16_t status) {
  DoorState& d = Door();
  if (d.LocalMode) return;
  bool ready = (status & platform::SerialDriver::kDataReady) != 0;
  // A key that has begun takes the bytes already there, so that a sequence that came
  // whole is one key after one poll.
  while (ready && d.RemoteKeys.size() < kKeyBufferFull) {
    if (Translate(FossilReceive())) return;
    ready = RemoteKeyReady();
  }
  if (!ready && LoneEscapeDue()) {
    d.RemoteHeld = HeldEscape::None;
    Append({kEsc});
  }
}

std::optional<std::uint32_t> LoneEscapeTick() {
  const DoorState& d = Door();
  if (d.RemoteHeld != HeldEscape::Escape) return std::nullopt;
  return d.RemoteHeldTick + kLoneEscapeTicks;
}

}  // namespace kovi
