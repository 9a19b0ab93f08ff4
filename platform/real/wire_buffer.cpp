#include "platform/real/wire_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace platform {

// The kernel rounds the lengths of mmap, mremap, madvise and munmap up to whole pages
// itself: the buffer's own work never asks the page size, whose look-up would bring one
// more stretch of the C library into the node's memory.

WireBuffer::~WireBuffer() {
  if (at_ != nullptr) ::munmap(at_, room_);
}

void WireBuffer::MakeRoom(std::size_t bytes) {
  if (at_ != nullptr && bytes <= room_) return;
  if (at_ == nullptr) {
    room_ = std::max(room_, bytes);
    void* at = ::mmap(nullptr, room_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    at_ = static_cast<char*>(at);
    return;
  }
  const std::size_t grown = std::max(2 * room_, bytes);
  void* at = ::mremap(at_, room_, grown, MREMAP_MAYMOVE);
  if (at == MAP_FAILED) throw std::bad_alloc();
  at_ = static_cast<char*>(at);
  room_ = grown;
}

void WireBuffer::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  MakeRoom(size_ + bytes.size());
  std::memcpy(at_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
  written_ = true;
}

void WireBuffer::EraseFront(std::size_t bytes) {
  bytes = std::min(bytes, size_);
  if (bytes == 0) return;
  std::memmove(at_, at_ + bytes, size_ - bytes);
  size_ -= bytes;
}

void WireBuffer::Release() {
  if (size_ != 0 || !written_) return;
  ::madvise(at_, room_, MADV_DONTNEED);
  written_ = false;
}

std::size_t WireBuffer::ResidentBytes() const {
  if (at_ == nullptr) return 0;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in_memory((room_ + page - 1) / page);
  if (::mincore(at_, room_, in_memory.data()) != 0) return 0;
  return page * static_cast<std::size_t>(std::count_if(in_memory.begin(), in_memory.end(),
                                                       [](unsigned char flags) { return (flags & 1) != 0; }));
}

}  // namespace platform
