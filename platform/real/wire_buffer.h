// The line driver's transmit buffer, in a mapping of its own: room for the largest write
// of long output is set aside once, a page is taken only when it is first written, and
// an empty buffer hands every page back to the system at a rest. A buffer on the heap
// would keep its pages (and the page its header shares) with the process at every key
// wait, and the pages of a larger one freed below the heap's top for good.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

class WireBuffer {
 public:
  // `room`: the bytes set aside when the first byte comes; the buffer grows past it
  // when it must.
  explicit WireBuffer(std::size_t room) : room_(room) {}
  ~WireBuffer();
  WireBuffer(const WireBuffer&) = delete;
  WireBuffer& operator=(const WireBuffer&) = delete;

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  std::string_view View() const { return {at_, size_}; }

  // Throws std::bad_alloc when the memory cannot be had.
  void Append(std::string_view bytes);
  void EraseFront(std::size_t bytes);
  void Clear() { size_ = 0; }
  // An empty buffer gives its pages back (the room stays set aside; the next byte takes
  // a page again). Nothing happens while bytes wait or when no page was written since.
  void Release();
  // The bytes of the buffer's room that are in memory now.
  std::size_t ResidentBytes() const;

 private:
  void MakeRoom(std::size_t bytes);

  char* at_ = nullptr;
  std::size_t room_;
  std::size_t size_ = 0;
  bool written_ = false;  // a page may have been taken since the last Release
};

}  // namespace platform
