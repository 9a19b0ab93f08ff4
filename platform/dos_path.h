// Lexical work on DOS and native paths, with no disk access: separators, the drive
// letter, splitting into components and folding "." and "..".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos_path {

// "\" and "/" separate components everywhere.
constexpr bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The drive letter (upper case) of a path that starts with "X:".
std::optional<char> DriveLetter(std::string_view path);

// The components between separators; empty ones (doubled separators) are dropped.
std::vector<std::string_view> Split(std::string_view path);

// Appends `parts` to `stack`, dropping "." and letting ".." remove the last component,
// but never one of the first `floor` components.
void Fold(std::vector<std::string>& stack, const std::vector<std::string_view>& parts,
          std::size_t floor = 0);

// "/" followed by the components joined with "/" ("/" alone for none).
std::string JoinNative(const std::vector<std::string>& components);

// The components of an absolute native path, folded.
std::vector<std::string> NativeComponents(std::string_view native_path);

// ASCII letters compared without regard to case, all other bytes exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform::dos_path
