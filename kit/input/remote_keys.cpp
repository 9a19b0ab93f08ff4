#include "kit/input/remote_keys.h"

#include <array>
#include <cstdint>

#include "kit/input/fossil.h"
#include "kit/session/door_state.h"
#include "kit/supervise/supervision.h"

namespace kovi {
namespace {

constexpr std::uint8_t kEsc = 27;
constexpr int kEscapeTries = 10;      // of 10 ms each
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
};

template <std::size_t N>
int ScanFor(const std::array<Translation, N>& table, std::uint8_t b) {
  for (const Translation& t : table)
    if (t.received == b) return t.scan;
  return -1;
}

void Append(std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) Door().RemoteKeys.Append(static_cast<char>(b));
}

bool SecondByteCame() {
  for (int i = 0; i < kEscapeTries; ++i) {
    if (RemoteKeyReady()) return true;
    Host().Sleep(10);
  }
  return RemoteKeyReady();
}

// The third byte of ESC "[": no time limit, only the session's end (carrier, time) ends
// the wait. The local keyboard is not read meanwhile, so the wait rests in short pauses
// rather than until the next key, which a waiting local key would end at once.
std::uint8_t ThirdByte() {
  while (!RemoteKeyReady()) {
    SupervisionCheck();
    Host().Sleep(10);
  }
  return FossilReceive();
}

void TakeEscape() {
  if (!SecondByteCame()) {
    Append({kEsc});
    return;
  }
  std::uint8_t second = FossilReceive();
  if (second != '[') {
    Append({kEsc, second});
    return;
  }
  std::uint8_t third = ThirdByte();
  if (int scan = ScanFor(kCursorKeys, third); scan >= 0) {
    Append({0, static_cast<std::uint8_t>(scan)});
  } else {
    Append({kEsc, '[', third});
  }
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

}  // namespace

void TakeRemoteKey() {
  if (!Door().LocalMode && RemoteKeyReady()) TakeRemoteKeyAsPolled(platform::SerialDriver::kDataReady);
}

void TakeRemoteKeyAsPolled(std::uint16_t status) {
  if (Door().LocalMode || (status & platform::SerialDriver::kDataReady) == 0 ||
      Door().RemoteKeys.size() >= kKeyBufferFull) {
    return;
  }
  std::uint8_t b = FossilReceive();
  if (b == kEsc) {
    TakeEscape();
  } else if (b == 0) {
    TakeExtendedKey();
  } else if (int scan = ScanFor(kControlKeys, b); scan >= 0) {
    Append({0, static_cast<std::uint8_t>(scan)});
  } else {
    Append({b});
  }
}

}  // namespace kovi
