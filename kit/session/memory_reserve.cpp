/*
 * Owns one anonymous mapping through a pointer and its length, which are set, moved and cleared
 * together; a null pointer means nothing is held, so releasing twice is harmless.
 */
#include "kit/session/memory_reserve.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace kovi {

MemoryReserve::MemoryReserve(std::size_t bytes) : bytes_(bytes) {
  void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, which is not null.
  if (at == MAP_FAILED) throw std::bad_alloc();
  at_ = at;
}

MemoryReserve::MemoryReserve(MemoryReserve&& other) noexcept
    : at_(std::exchange(other.at_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryReserve& MemoryReserve::operator=(MemoryReserve&& other) noexcept {
  if (this != &other) {
    // Unmaps its own block first, which would otherwise leak.
    Release();
    at_ = std::exchange(other.at_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

void MemoryReserve::Release() noexcept {
  if (at_ != nullptr) ::munmap(at_, bytes_);
  at_ = nullptr;
  bytes_ = 0;
}

}  // namespace kovi
