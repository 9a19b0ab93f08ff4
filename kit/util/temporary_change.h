// A variable set to a value for one scope: the value it had before comes back when the
// scope is left, however it is left (a return, a stop of the program unwinding through
// it, any other exception), so that a flag set for a nested wait or a handler never
// stays behind, and never comes back as anything but what it was.
#pragma once

#include <utility>

namespace kovi {

template <typename T>
class TemporaryChange {
 public:
  TemporaryChange(T& variable, T value) : variable_(variable), old_(std::exchange(variable, std::move(value))) {}
  ~TemporaryChange() { variable_ = std::move(old_); }
  TemporaryChange(const TemporaryChange&) = delete;
  TemporaryChange& operator=(const TemporaryChange&) = delete;

  // What the variable held before the change, and gets back at the end of the scope.
  const T& OldValue() const { return old_; }

 private:
  T& variable_;
  T old_;
};

}  // namespace kovi
