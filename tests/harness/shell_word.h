// A path or any text as one word of a shell command, for tests that run a command through
// the shell (popen): the build's and the checkout's folders may hold spaces or quotes.
#pragma once

#include <string>
#include <string_view>

namespace kovi::testing {

// `text` in single quotes, each single quote in it written as '\''.
inline std::string ShellWord(std::string_view text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

}  // namespace kovi::testing
