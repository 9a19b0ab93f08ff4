// A buffer in a mapping of its own, for one task's time (a display file's block): the
// pages go back to the system when it goes, where a block from the heap would leave
// its pages, and the page after it with the heap's header, with the process to its end.
// The mapping is made when the buffer is first asked for, and a page is taken only when
// it is first written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kovi {

class MappedBlock {
 public:
  explicit MappedBlock(std::size_t bytes) : bytes_(bytes) {}
  ~MappedBlock();
  MappedBlock(const MappedBlock&) = delete;
  MappedBlock& operator=(const MappedBlock&) = delete;

  // The whole buffer, mapped at the first call; throws std::bad_alloc when the memory
  // cannot be had.
  std::span<std::uint8_t> Bytes();
  bool Mapped() const { return at_ != nullptr; }

 private:
  std::uint8_t* at_ = nullptr;
  std::size_t bytes_;
};

}  // namespace kovi
