// A short text held inside the object that has it, for the entries of constant tables.
// A table of std::string_view holds a pointer in every entry, which a position-independent
// program writes when it starts: the table's pages become the process's own memory. A
// table of these holds no pointer and stays in the program's read-only pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

template <std::size_t Capacity>
struct InlineText {
  static_assert(Capacity <= 255, "the size is kept in a byte");

  // From a string literal only, at compile time: a text longer than the capacity does
  // not compile.
  template <std::size_t N>
  consteval InlineText(const char (&text)[N]) : size(static_cast<std::uint8_t>(N - 1)) {
    if (N - 1 > Capacity) throw "text longer than its InlineText";
    for (std::size_t i = 0; i + 1 < N; ++i) chars[i] = text[i];
  }

  constexpr std::string_view View() const { return {chars, size}; }
  constexpr operator std::string_view() const { return View(); }

  char chars[Capacity] = {};
  std::uint8_t size = 0;
};

}  // namespace platform
