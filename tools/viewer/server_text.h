// Text that came from outside the viewer (a door's reason for turning it away, a name)
// made fit to print on the sysop's terminal: printable ASCII only, every other byte a
// '?', and no longer than a line or two.
#pragma once

#include <string>
#include <string_view>

namespace norvel::viewer {

inline constexpr std::size_t kServerTextLimit = 200;

inline std::string ServerText(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kServerTextLimit)) out += c >= 0x20 && c <= 0x7E ? c : '?';
  if (text.size() > kServerTextLimit) out += "...";
  return out;
}

}  // namespace norvel::viewer
