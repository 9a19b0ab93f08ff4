// An allocator whose containers leave new elements of a trivial type uninitialised: a
// buffer that is resized and then filled by a read touches only the pages the read
// writes, where a zero-filled one would touch them all first.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace kovi {

template <typename T>
class UninitialisedAllocator : public std::allocator<T> {
 public:
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };

  UninitialisedAllocator() noexcept = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  // resize() and the like construct new elements with no arguments: those are left as
  // the memory holds them. Every other construction is the ordinary one.
  template <typename U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    std::construct_at(at, std::forward<Args>(args)...);
  }
};

template <typename T, typename U>
bool operator==(const UninitialisedAllocator<T>&, const UninitialisedAllocator<U>&) noexcept {
  return true;
}

}  // namespace kovi
