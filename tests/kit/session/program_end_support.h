// Pieces the program-end tests share: a door body that throws an exception nobody
// catches, and a check of the shape of a line the log was given.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "kit/session/open_session.h"

namespace kovi::program_end_test {

inline void UnhandledFault() {
  OpenSession();
  throw std::logic_error("nobody catches this");
}

// Whether `text` has the shape given: "#" a decimal digit, "%" an upper-case hex digit,
// any other character itself.
inline bool HasShape(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    const bool fits = shape[i] == '#' ? digit : shape[i] == '%' ? digit || (c >= 'A' && c <= 'F') : c == shape[i];
    if (!fits) return false;
  }
  return true;
}

}  // namespace kovi::program_end_test
