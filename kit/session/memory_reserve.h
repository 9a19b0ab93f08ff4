// Memory set aside at the start and given back when an allocation fails, so that the
// report of it and the session end find memory. It is mapped and never touched, so it
// takes no page of the process until then: from the heap, even a block that is never
// written costs the page its header lies in.
#pragma once

#include <cstddef>

namespace kovi {

class MemoryReserve {
 public:
  MemoryReserve() = default;
  // Throws std::bad_alloc when the memory cannot be had.
  explicit MemoryReserve(std::size_t bytes);
  ~MemoryReserve() { Release(); }
  MemoryReserve(MemoryReserve&& other) noexcept;
  MemoryReserve& operator=(MemoryReserve&& other) noexcept;
  // The memory belongs to the process, not to a value of the state record that holds it:
  // a copy of the record holds none, and a record given a saved value back keeps the
  // memory it held.
  MemoryReserve(const MemoryReserve&) noexcept {}
  MemoryReserve& operator=(const MemoryReserve&) noexcept { return *this; }

  // Gives the memory back; nothing when none is held.
  void Release() noexcept;
  bool Held() const { return at_ != nullptr; }

 private:
  void* at_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace kovi
