#include "kit/output/plain_run.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#endif

namespace kovi {
namespace {

#if defined(__SSE2__)
// One bit for each byte of the 16 at `at` that may be acted on: every acted-on byte is
// below 0x1B or is 0x60, so those are the ones marked, and the caller looks each marked
// byte up. Line ends are the only such bytes most texts have.
unsigned MaybeActedOnBits(const char* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1A)), bytes);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x60)))));
}

static_assert([] {
  for (unsigned c = 0; c < kActedOn.size(); ++c) {
    if (kActedOn[c] && c >= 0x1B && c != 0x60) return false;
  }
  return true;
}());
#endif

}  // namespace

std::size_t PlainRunLength(std::string_view text) {
  std::size_t n = 0;
#if defined(__SSE2__)
  // Sixteen at a time, the last sixteen taken from the text's end so that they overlap
  // the block before instead of leaving a tail.
  if (text.size() >= 16) {
    for (; n < text.size(); n += 16) {
      const std::size_t from = std::min(n, text.size() - 16);
      for (unsigned bits = MaybeActedOnBits(text.data() + from) >> (n - from); bits != 0; bits &= bits - 1) {
        const std::size_t i = n + static_cast<std::size_t>(std::countr_zero(bits));
        if (kActedOn[static_cast<std::uint8_t>(text[i])]) return i;
      }
    }
    return text.size();
  }
#endif
  while (n < text.size() && !kActedOn[static_cast<std::uint8_t>(text[n])]) ++n;
  return n;
}

}  // namespace kovi
