// The seed of a test that chooses random moments: KOVI_SEED when it is set, to run the
// moments of a reported run again, otherwise a fresh one; nothing when KOVI_SEED is not a
// number. Header only.
#pragma once

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

namespace kovi::testing {

inline std::optional<unsigned> TestSeed() {
  const char* given = std::getenv("KOVI_SEED");
  if (given == nullptr || *given == '\0') return std::random_device{}();
  unsigned seed = 0;
  const char* end = given + std::strlen(given);
  const auto [stop, error] = std::from_chars(given, end, seed);
  if (error != std::errc() || stop != end) return std::nullopt;
  return seed;
}

}  // namespace kovi::testing
