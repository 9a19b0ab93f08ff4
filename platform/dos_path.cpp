// Lexical path helpers: see dos_path.h.
#include "platform/dos_path.h"

namespace platform::dos_path {

namespace {

// Plain ASCII arithmetic, 'a' (97) to 'A' (65), independent of the locale.
constexpr char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

std::optional<char> DriveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return std::nullopt;
  const char letter = FoldCase(path[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

std::vector<std::string_view> Split(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Runs one past the last byte, so that the end closes the last component as a separator would.
  // In "a//b", "a" is added at 1, nothing at 2 and "b" at 4. The parts are views into `path` and
  // last only as long as its text.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) continue;
    if (i > start) parts.push_back(path.substr(start, i - start));
    start = i + 1;
  }
  return parts;
}

void Fold(std::vector<std::string>& stack, const std::vector<std::string_view>& parts,
          std::size_t floor) {
  for (std::string_view part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      // At the floor a ".." is dropped: with floor 2, {srv, ra} and the parts "..", "X" give {srv,
      // ra, X}.
      if (stack.size() > floor) stack.pop_back();
      continue;
    }
    stack.emplace_back(part);
  }
}

std::string JoinNative(const std::vector<std::string>& components) {
  if (components.empty()) return "/";
  std::string joined;
  for (const std::string& component : components) {
    joined += '/';
    joined += component;
  }
  return joined;
}

std::vector<std::string> NativeComponents(std::string_view native_path) {
  std::vector<std::string> components;
  // With floor 0, "/a/../../b" folds to {b}.
  Fold(components, Split(native_path));
  return components;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Equal sizes keep b[i] within range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

}  // namespace platform::dos_path
