#include "kit/output/plain_run.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <bit>
#endif

namespace kovi {
namespace {

// The acted-on bytes as the ranges the block test looks for.
constexpr bool InActedRanges(unsigned c) {
  return c == 0x01 || c == 0x06 || c == 0x07 || c == 0x0B || c == 0x0C || (c >= 0x16 && c <= 0x1A) || c == 0x60;
}

static_assert([] {
  for (unsigned c = 0; c < kActedOn.size(); ++c) {
    if (kActedOn[c] != InActedRanges(c)) return false;
  }
  return true;
}());

#if defined(__SSE2__)
// One bit for each byte of the 16 at `at` that is acted on.
unsigned ActedOnBits(const char* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  // A byte is in [low, low + span] when the byte less low, taken unsigned, is at most span.
  const auto in_range = [&bytes](char low, char span) {
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(low));
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(span)), offset);
  };
  const __m128i singles = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x01)),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x60)));
  const __m128i ranges = _mm_or_si128(_mm_or_si128(in_range(0x06, 1), in_range(0x0B, 1)), in_range(0x16, 4));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(singles, ranges)));
}
#endif

}  // namespace

std::size_t PlainRunLength(std::string_view text) {
  std::size_t n = 0;
#if defined(__SSE2__)
  for (; n + 16 <= text.size(); n += 16) {
    if (const unsigned bits = ActedOnBits(text.data() + n); bits != 0) {
      return n + static_cast<std::size_t>(std::countr_zero(bits));
    }
  }
#endif
  while (n < text.size() && !kActedOn[static_cast<std::uint8_t>(text[n])]) ++n;
  return n;
}

}  // namespace kovi
