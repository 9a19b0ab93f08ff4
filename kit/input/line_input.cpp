#include "kit/input/line_input.h"

#include <algorithm>

#include "kit/input/keys.h"
#include "kit/output/text_output.h"

namespace kovi {
namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kDelete = 127;

bool Printable(std::uint8_t key) { return key >= 32 && key != kDelete; }

}  // namespace

ShortString ReadInputLine(std::uint8_t max_length) {
  const std::size_t limit = std::clamp<std::size_t>(max_length, 1, ShortString::kCapacity);
  ShortString line;
  for (;;) {
    std::uint8_t key = GetKey();
    if (key == 0) {
      GetKey();  // the scan code of an extended key
    } else if (key == kEnter) {
      DoorWriteLine();
      return line;
    } else if (key == kBackspace) {
      if (line.size() == 0) continue;
      line = ShortString(line.view().substr(0, line.size() - 1));
      DoorWrite("\b \b");
    } else if (Printable(key) && line.size() < limit) {
      const char c = static_cast<char>(key);
      line.Append(std::string_view(&c, 1));
      DoorWrite(std::string_view(&c, 1));
    }
  }
}

}  // namespace kovi
