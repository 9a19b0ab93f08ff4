// Records a BBS would leave on disk, for session tests: an EXITINFO.BBS in which every
// byte carries a value (so that a byte the door should not touch is seen if it moves),
// LIMITS.RA entries and USERON.BBS entries, and whole files made of them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "kit/session/exit_info.h"
#include "kit/session/limits_ra.h"
#include "kit/session/useron_bbs.h"

namespace kovi::testing {

// Bytes that no field sets: a pattern that differs from byte to byte.
template <std::size_t N>
void FillPattern(ByteImage<N>& image, std::uint8_t seed) {
  for (std::size_t i = 0; i < N; ++i) image[i] = static_cast<std::uint8_t>(i * 31 + seed);
}

// A local caller with known fields on a pattern; the fields that steer a session (speed,
// time, language, status page, menu stack) hold plain values.
inline ExitInfoImage PatternedExitInfo() {
  namespace f = exit_info;
  ExitInfoImage e{};
  FillPattern(e, 7);
  Set(e, f::BaudRate, 0);
  Set(e, f::UserName, "Test Caller");
  Set(e, f::UserHandle, "Tester");
  Set(e, f::UserLocation, "Springfield");
  Set(e, f::UserAttributes, 0x08);
  Set(e, f::UserAttributes2, 0x00);
  e[f::UserFlags.offset + 0] = 0x03;  // A1 A2
  e[f::UserFlags.offset + 1] = 0x10;  // B5
  e[f::UserFlags.offset + 2] = 0x00;
  e[f::UserFlags.offset + 3] = 0x80;  // D8
  Set(e, f::UserSecurity, 10);
  Set(e, f::UserElapsed, 5);
  Set(e, f::UserScreenLength, 24);
  Set(e, f::UserLanguage, 1);
  Set(e, f::UserDateFormat, 1);
  Set(e, f::EventStatus, 0);
  Set(e, f::TimeLimit, 30);
  Set(e, f::DownloadLimit, 77);
  Set(e, f::WantsChat, false);
  Set(e, f::MenuStackTop, 3);
  Set(e, f::MenuStackEntry(1), "MAIN");
  Set(e, f::MenuStackEntry(2), "NEWUSER");
  Set(e, f::MenuStackEntry(3), "RULES");
  Set(e, f::ErrorFreeConnect, false);
  Set(e, f::SysopNext, false);
  Set(e, f::EmsiSession, false);
  Set(e, f::StatusLinePage, 1);
  Set(e, f::RipMode, false);
  return e;
}

// A LIMITS.RA entry. Every download column holds its own value, 1000 plus its offset, so
// a test sees which column was taken; the bytes the kit does not read carry a pattern.
inline LimitsRecordImage LimitsEntry(std::uint16_t level, std::uint16_t minutes_per_day) {
  LimitsRecordImage r{};
  FillPattern(r, static_cast<std::uint8_t>(level));
  Set(r, limits_ra::Level, level);
  Set(r, limits_ra::MinutesPerDay, minutes_per_day);
  for (std::size_t at = 4; at <= 26; at += 2) WriteWord(r, at, static_cast<std::uint16_t>(1000 + at));
  return r;
}

// A USERON.BBS entry; the bytes between and after the fields carry a pattern.
inline UserOnImage UserOnEntry(std::string_view name, std::uint8_t line, std::uint8_t seed = 0) {
  UserOnImage r{};
  FillPattern(r, static_cast<std::uint8_t>(seed + line));
  Set(r, useron_bbs::Name, name);
  Set(r, useron_bbs::Handle, "Handle of " + std::string(name));
  Set(r, useron_bbs::Line, line);
  Set(r, useron_bbs::City, "City of " + std::string(name));
  return r;
}

// The bytes of a file of records.
template <std::size_t N>
std::string RecordFile(std::initializer_list<ByteImage<N>> records) {
  std::string bytes;
  for (const ByteImage<N>& r : records) bytes.append(reinterpret_cast<const char*>(r.data()), N);
  return bytes;
}

// The offsets at which two images differ, for failure messages.
template <std::size_t N>
std::string DifferingOffsets(const ByteImage<N>& a, const ByteImage<N>& b) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i)
    if (a[i] != b[i]) list += std::to_string(i) + " ";
  return list.empty() ? "none" : list;
}

}  // namespace kovi::testing
