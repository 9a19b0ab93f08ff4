// Formatted text: Format("{} has {} minutes", name, n) gives a string, Print and PrintLine
// write one to the caller and the local console.
//
// A format string is text with fields: "{}" stands for the next value, "{{" and "}}" for
// a brace. A field may say how wide its value is shown: "{:10}" at least ten characters
// (texts are padded on the right, numbers on the left), "{:<10}" on the left, "{:>10}" on
// the right, "{:^10}" centred (an odd blank goes to the right), "{:*^10}" with '*' instead
// of blanks (any character but a brace), "{:05}" a number padded with zeros after its
// sign. A value longer than its width is shown whole. The values are texts (std::string,
// std::string_view, a C string, ShortString and anything with a view() giving a
// std::string_view), char (one character), bool ("true" or "false") and the integer types
// (signed char and unsigned char are numbers too).
//
// The format string is checked when the door is compiled: a lone brace, a field with
// anything else in it (a position, a precision, a type letter), a width above 255, zero
// padding for a text or together with an alignment, and a count of fields other than the
// count of values do not compile. The format string must therefore be a constant.
//
// Print writes as DoorWrite does (kovi/output.h): the format string's own display codes
// ("`f14:" and the others) act, while the values are shown as they are (through
// LiteralText: a caller's name with a back-quote in it is shown with its back-quote, and
// characters below a blank are left out before the value is padded). Format leaves the
// values as they are, for files and logs; written with DoorWrite, codes in its values
// would act.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace kovi {

namespace format_detail {

// What a value is, for the check of the format string and for showing it.
enum class Kind : std::uint8_t { Text, Char, Bool, Signed, Unsigned };

// One value to be shown, held by reference to the caller's value for a text.
struct Value {
  Kind kind = Kind::Text;
  std::string_view text;
  long long signed_number = 0;
  unsigned long long unsigned_number = 0;
};

template <class T>
concept HasView = requires(const T& t) {
  { t.view() } -> std::convertible_to<std::string_view>;
};

template <class T>
constexpr Kind KindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    return Kind::Bool;
  } else if constexpr (std::is_same_v<U, char>) {
    return Kind::Char;
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    return Kind::Signed;
  } else if constexpr (std::is_integral_v<U>) {
    return Kind::Unsigned;
  } else {
    static_assert(std::is_convertible_v<const U&, std::string_view> || HasView<U>,
                  "kovi::Format shows texts, char, bool and integers only");
    return Kind::Text;
  }
}

template <class T>
Value ValueOf(const T& v) {
  Value value;
  value.kind = KindOf<T>();
  if constexpr (KindOf<T>() == Kind::Bool) {
    value.text = v ? "true" : "false";
  } else if constexpr (KindOf<T>() == Kind::Char) {
    value.text = std::string_view(&v, 1);
  } else if constexpr (KindOf<T>() == Kind::Signed) {
    value.signed_number = v;
  } else if constexpr (KindOf<T>() == Kind::Unsigned) {
    value.unsigned_number = v;
  } else if constexpr (HasView<T>) {
    value.text = v.view();
  } else {
    value.text = std::string_view(v);
  }
  return value;
}

// Called only when a format string is wrong, which stops its compile-time check there;
// the compiler's message names this function.
void FormatStringIsWrong(const char* why);

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAlign(char c) { return c == '<' || c == '>' || c == '^'; }

// The check of a whole format string against the kinds of its values; fails the compile
// (through FormatStringIsWrong) at the first fault.
constexpr void Check(std::string_view f, std::initializer_list<Kind> kinds) {
  std::size_t field = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '}') {
      if (i + 1 < f.size() && f[i + 1] == '}') {
        ++i;
        continue;
      }
      FormatStringIsWrong("a '}' alone: write '}}' for a brace");
    }
    if (f[i] != '{') continue;
    if (i + 1 < f.size() && f[i + 1] == '{') {
      ++i;
      continue;
    }
    const std::size_t close = f.find('}', i);
    if (close == std::string_view::npos) FormatStringIsWrong("a '{' without its '}': write '{{' for a brace");
    std::string_view spec = f.substr(i + 1, close - i - 1);
    if (field >= kinds.size()) FormatStringIsWrong("more fields than values");
    const Kind kind = kinds.begin()[field++];
    i = close;
    if (spec.empty()) continue;
    if (spec[0] != ':') FormatStringIsWrong("a field is \"{}\" or \"{:\" width \"}\"");
    spec.remove_prefix(1);
    bool aligned = false;
    if (spec.size() >= 2 && IsAlign(spec[1])) {
      if (spec[0] == '{') FormatStringIsWrong("a brace cannot pad");
      spec.remove_prefix(2);
      aligned = true;
    } else if (!spec.empty() && IsAlign(spec[0])) {
      spec.remove_prefix(1);
      aligned = true;
    }
    if (!spec.empty() && spec[0] == '0') {
      if (aligned) FormatStringIsWrong("zero padding and an alignment together");
      if (kind != Kind::Signed && kind != Kind::Unsigned) FormatStringIsWrong("zero padding for a value that is no number");
      spec.remove_prefix(1);
    }
    unsigned width = 0;
    for (char c : spec) {
      if (!IsDigit(c)) FormatStringIsWrong("a field's width is digits only");
      width = width * 10 + static_cast<unsigned>(c - '0');
      if (width > 255) FormatStringIsWrong("a field's width is at most 255");
    }
  }
  if (field != kinds.size()) FormatStringIsWrong("fewer fields than values");
}

// The text of the format string with its fields filled; `shown` makes each value
// literal text for DoorWrite.
std::string Fill(std::string_view format, std::initializer_list<Value> values, bool shown);
// DoorWrite of that text, with a line end after it when `line_end`.
void Write(std::string_view format, std::initializer_list<Value> values, bool line_end);

}  // namespace format_detail

// A format string for values of the types Args, checked when it is compiled.
template <class... Args>
class FormatString {
 public:
  template <class S>
    requires std::convertible_to<const S&, std::string_view>
  consteval FormatString(const S& text) : text_(text) {  // NOLINT: a literal stands for it
    format_detail::Check(text_, {format_detail::KindOf<Args>()...});
  }
  constexpr std::string_view view() const { return text_; }

 private:
  std::string_view text_;
};

// The format string with its fields filled by the values, as they are.
template <class... Args>
std::string Format(FormatString<std::type_identity_t<Args>...> format, const Args&... values) {
  return format_detail::Fill(format.view(), {format_detail::ValueOf(values)...}, false);
}

// Writes the formatted text to the caller and the local console, as DoorWrite does, the
// values shown as they are.
template <class... Args>
void Print(FormatString<std::type_identity_t<Args>...> format, const Args&... values) {
  format_detail::Write(format.view(), {format_detail::ValueOf(values)...}, false);
}

// Print, then a line end.
template <class... Args>
void PrintLine(FormatString<std::type_identity_t<Args>...> format, const Args&... values) {
  format_detail::Write(format.view(), {format_detail::ValueOf(values)...}, true);
}

}  // namespace kovi
