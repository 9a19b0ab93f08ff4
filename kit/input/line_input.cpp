/*
 * Builds a line from single keys, echoing each character as it is stored so that screen and line
 * stay in step.
 */
#include "kit/input/line_input.h"

#include <algorithm>

#include "kit/input/keys.h"
#include "kit/output/text_output.h"

namespace kovi {
namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr char kBackQuote = '`';

}  // namespace

ShortString ReadInputLine(std::uint8_t max_length) {
  // A limit of 0 is taken as 1.
  const std::size_t limit = std::clamp<std::size_t>(max_length, 1, ShortString::kCapacity);
  ShortString line;
  for (;;) {
    std::uint8_t key = GetKey();
    if (key == 0) {
      // Its second byte must be read here: cursor up comes as 0 and 72, and the 72 would be typed
      // as H.
      GetKey();  // an extended key has no place in a line
    } else if (key == kEnter) {
      DoorWrite("\r\n");
      return line;
    } else if (key == kBackspace) {
      if (!line.empty()) {
        line.Truncate(line.size() - 1);
        DoorWrite("\b \b");
      }
    } else if (key >= 32 && line.size() < limit) {
      const char c = static_cast<char>(key);
      DoorWrite(LiteralText(std::string_view(&c, 1)));
      line.Append(c);
    }
  }
}

std::string LiteralText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) continue;
    shown.push_back(c);
    // Doubled so that DoorWrite shows one back quote.
    if (c == kBackQuote) shown.push_back(c);
  }
  return shown;
}

}  // namespace kovi
