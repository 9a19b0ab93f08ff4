// The caller's bytes as text: ANSI escape sequences (ESC "[" parameters and a final
// byte, or ESC and one character) and CRs taken out.
#include <kovi/testing.h>

namespace kovi::testing {

std::string PlainText(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') continue;
    if (c != '\x1b') {
      text += c;
      continue;
    }
    if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~')) ++i;
    } else {
      ++i;
    }
  }
  return text;
}

}  // namespace kovi::testing
