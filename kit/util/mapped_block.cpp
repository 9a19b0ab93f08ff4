/*
 * Holds one anonymous mapping, with at_ null until mmap has succeeded.
 */
#include "kit/util/mapped_block.h"

#include <sys/mman.h>

#include <new>

namespace kovi {

MappedBlock::~MappedBlock() {
  if (at_ != nullptr) ::munmap(at_, bytes_);
}

std::span<std::uint8_t> MappedBlock::Bytes() {
  if (at_ == nullptr) {
    void* at = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Throwing before at_ is set lets a later call try again.
    if (at == MAP_FAILED) throw std::bad_alloc();
    at_ = static_cast<std::uint8_t*>(at);
  }
  return {at_, bytes_};
}

}  // namespace kovi
