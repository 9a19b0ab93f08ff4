// Fixed-size byte images of BBS records with typed fields at named offsets. Numbers are
// little-endian and read and written byte by byte; a text field is a length byte followed
// by its characters. Bytes no field names are never touched, so a record goes back to its
// file exactly as it was read apart from the fields that were set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "kit/util/short_string.h"

namespace kovi {

template <std::size_t N>
using ByteImage = std::array<std::uint8_t, N>;

enum class FieldKind : std::uint8_t { Byte, Bool, Word, Integer, Long, Text, Bytes };

// One field of a record: where it lies, how wide it is and how it is read.
struct FieldLayout {
  std::size_t offset;
  std::size_t width;  // bytes taken in the record; for a text the length byte included
  FieldKind kind;
};

struct ByteField {
  std::size_t offset;
  constexpr FieldLayout Layout() const { return {offset, 1, FieldKind::Byte}; }
};
struct BoolField {
  std::size_t offset;
  constexpr FieldLayout Layout() const { return {offset, 1, FieldKind::Bool}; }
};
struct WordField {  // 16-bit unsigned
  std::size_t offset;
  constexpr FieldLayout Layout() const { return {offset, 2, FieldKind::Word}; }
};
struct IntegerField {  // 16-bit signed
  std::size_t offset;
  constexpr FieldLayout Layout() const { return {offset, 2, FieldKind::Integer}; }
};
struct LongField {  // 32-bit signed
  std::size_t offset;
  constexpr FieldLayout Layout() const { return {offset, 4, FieldKind::Long}; }
};
struct TextField {  // length byte and up to `capacity` characters
  std::size_t offset;
  std::size_t capacity;
  constexpr FieldLayout Layout() const { return {offset, capacity + 1, FieldKind::Text}; }
};
struct BytesField {  // raw bytes
  std::size_t offset;
  std::size_t size;
  constexpr FieldLayout Layout() const { return {offset, size, FieldKind::Bytes}; }
};

// A field's name beside its place, for tools that write records from named values.
struct NamedField {
  std::string_view name;
  FieldLayout layout;
};

template <typename F>
constexpr NamedField Named(std::string_view name, F field) {
  return {name, field.Layout()};
}

// A record layout is written once, as a list of its fields, each as (type, name, place):
//
//   #define KOVI_LIMITS_RA_FIELDS(X) X(WordField, Level, 0) X(WordField, MinutesPerDay, 2)
//   KOVI_RECORD_FIELDS(KOVI_LIMITS_RA_FIELDS)
//
// which defines a typed constant per field, for Get and Set, and from the same list the
// table kFields of named fields that tools list, show and write. A field is in both or in
// neither. Comments inside a list must be block comments: a line comment would swallow
// the line's continuation.
#define KOVI_FIELD_CONSTANT(type, name, ...) inline constexpr type name{__VA_ARGS__};
#define KOVI_FIELD_NAMED(type, name, ...) Named(#name, name),
#define KOVI_RECORD_FIELDS(list)  \
  list(KOVI_FIELD_CONSTANT)       \
  inline constexpr NamedField kFields[] = {list(KOVI_FIELD_NAMED)};

// Little-endian access on any byte span.
inline std::uint16_t ReadWord(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline void WriteWord(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline std::uint32_t ReadDword(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline void WriteDword(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

template <std::size_t N>
std::uint8_t Get(const ByteImage<N>& img, ByteField f) {
  static_assert(N > 0);
  return img[f.offset];
}
template <std::size_t N>
void Set(ByteImage<N>& img, ByteField f, std::uint8_t v) {
  img[f.offset] = v;
}
template <std::size_t N>
bool Get(const ByteImage<N>& img, BoolField f) {
  return img[f.offset] != 0;
}
template <std::size_t N>
void Set(ByteImage<N>& img, BoolField f, bool v) {
  img[f.offset] = v ? 1 : 0;
}
template <std::size_t N>
std::uint16_t Get(const ByteImage<N>& img, WordField f) {
  return ReadWord(img, f.offset);
}
template <std::size_t N>
void Set(ByteImage<N>& img, WordField f, std::uint16_t v) {
  WriteWord(img, f.offset, v);
}
template <std::size_t N>
std::int16_t Get(const ByteImage<N>& img, IntegerField f) {
  return static_cast<std::int16_t>(ReadWord(img, f.offset));
}
template <std::size_t N>
void Set(ByteImage<N>& img, IntegerField f, std::int16_t v) {
  WriteWord(img, f.offset, static_cast<std::uint16_t>(v));
}
template <std::size_t N>
std::int32_t Get(const ByteImage<N>& img, LongField f) {
  return static_cast<std::int32_t>(ReadDword(img, f.offset));
}
template <std::size_t N>
void Set(ByteImage<N>& img, LongField f, std::int32_t v) {
  WriteDword(img, f.offset, static_cast<std::uint32_t>(v));
}

// A text field reads at most its capacity, whatever its length byte claims.
template <std::size_t N>
ShortString Get(const ByteImage<N>& img, TextField f) {
  std::size_t len = std::min<std::size_t>(img[f.offset], f.capacity);
  return ShortString(std::string_view(reinterpret_cast<const char*>(img.data() + f.offset + 1), len));
}
// Setting a text cuts it to the field; bytes after the new length keep what they held.
template <std::size_t N>
void Set(ByteImage<N>& img, TextField f, std::string_view v) {
  std::size_t len = std::min(v.size(), f.capacity);
  img[f.offset] = static_cast<std::uint8_t>(len);
  for (std::size_t i = 0; i < len; ++i) img[f.offset + 1 + i] = static_cast<std::uint8_t>(v[i]);
}

template <std::size_t N>
std::span<std::uint8_t> Get(ByteImage<N>& img, BytesField f) {
  return std::span<std::uint8_t>(img).subspan(f.offset, f.size);
}
template <std::size_t N>
std::span<const std::uint8_t> Get(const ByteImage<N>& img, BytesField f) {
  return std::span<const std::uint8_t>(img).subspan(f.offset, f.size);
}

}  // namespace kovi
