// A length-limited text in the PC character set (code page 437), the way every text of the
// kit and of the BBS files is held: at most Capacity characters, and anything longer is cut
// at the end, as a Pascal string field of that size cuts it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovi {

template <std::size_t Capacity = 255>
class BasicShortString {
  static_assert(Capacity >= 1 && Capacity <= 255, "a length byte holds at most 255");

 public:
  static constexpr std::size_t kCapacity = Capacity;

  constexpr BasicShortString() = default;
  constexpr BasicShortString(std::string_view text) { Assign(text); }  // NOLINT: cuts like a field
  constexpr BasicShortString(const char* text) : BasicShortString(std::string_view(text)) {}
  BasicShortString(const std::string& text) : BasicShortString(std::string_view(text)) {}  // NOLINT
  template <std::size_t Other>
  constexpr BasicShortString(const BasicShortString<Other>& other) {  // NOLINT: cuts like a field
    Assign(other.view());
  }

  constexpr void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), Capacity));
    std::copy_n(text.begin(), length_, chars_.begin());
  }

  // Appends as much of the text as still fits.
  constexpr BasicShortString& Append(std::string_view text) {
    std::size_t room = Capacity - length_;
    std::size_t n = std::min(room, text.size());
    std::copy_n(text.begin(), n, chars_.begin() + length_);
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }
  constexpr BasicShortString& Append(char c) { return Append(std::string_view(&c, 1)); }
  constexpr BasicShortString& operator+=(std::string_view text) { return Append(text); }
  constexpr BasicShortString& operator+=(char c) { return Append(c); }

  // Shortens to at most n characters.
  constexpr void Truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<std::uint8_t>(n);
  }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr char operator[](std::size_t i) const { return chars_[i]; }
  constexpr char& operator[](std::size_t i) { return chars_[i]; }
  constexpr std::uint8_t Byte(std::size_t i) const { return static_cast<std::uint8_t>(chars_[i]); }
  constexpr std::string_view view() const { return {chars_.data(), length_}; }
  std::string str() const { return std::string(view()); }
  constexpr operator std::string_view() const { return view(); }  // NOLINT: reads as text
  constexpr const char* begin() const { return chars_.data(); }
  constexpr const char* end() const { return chars_.data() + length_; }

  friend constexpr bool operator==(const BasicShortString& a, const BasicShortString& b) {
    return a.view() == b.view();
  }
  friend constexpr bool operator==(const BasicShortString& a, std::string_view b) {
    return a.view() == b;
  }
  // A literal compares as text; without this, comparing with one would be ambiguous.
  friend constexpr bool operator==(const BasicShortString& a, const char* b) {
    return a.view() == std::string_view(b);
  }

 private:
  std::array<char, Capacity> chars_{};
  std::uint8_t length_ = 0;
};

using ShortString = BasicShortString<255>;

template <std::size_t A>
ShortString operator+(const BasicShortString<A>& a, std::string_view b) {
  ShortString r(a);
  r.Append(b);
  return r;
}
template <std::size_t A>
ShortString operator+(std::string_view a, const BasicShortString<A>& b) {
  ShortString r(a);
  r.Append(b.view());
  return r;
}
template <std::size_t A, std::size_t B>
ShortString operator+(const BasicShortString<A>& a, const BasicShortString<B>& b) {
  ShortString r(a);
  r.Append(b.view());
  return r;
}

}  // namespace kovi
