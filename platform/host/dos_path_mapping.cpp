// DOS paths to Linux paths by their text: drive letters through KOVI_DRIVE_<letter>, both
// separators, the current directory, "." and "..".
#include "platform/host/dos_path_mapping.h"

#include "platform/dos_path.h"

namespace platform::dos_path {

namespace {

// The directory a drive letter stands for, folded into components; nothing when the
// drive is not mapped to an absolute directory.
std::optional<std::vector<std::string>> DriveRoot(char letter, const DriveLookup& env) {
  if (!env) return std::nullopt;
  const std::optional<std::string> value = env(std::string("KOVI_DRIVE_") + letter);
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return NativeComponents(*value);
}

// A component of a relative path with the separator that stood before it.
struct Token {
  char separator;
  std::string_view name;
};

std::vector<Token> Tokens(std::string_view path) {
  std::vector<Token> tokens;
  char separator = '/';  // joins the first component to the current directory
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) continue;
    if (i > start) tokens.push_back({separator, path.substr(start, i - start)});
    if (i < path.size() && i > start) separator = path[i];
    start = i + 1;
  }
  return tokens;
}

// A relative path joined to the current directory, "." and ".." folded, the separators
// of the relative part kept; the current directory itself is native and joins with "/".
std::string JoinRelative(const std::string& current_dir, std::string_view path) {
  const std::vector<std::string> base = NativeComponents(current_dir);
  std::vector<Token> joined;
  for (const std::string& component : base) joined.push_back({'/', component});
  std::size_t base_left = joined.size();  // how many of `joined` are the current directory
  for (Token token : Tokens(path)) {
    if (token.name == ".") continue;
    if (token.name == "..") {
      if (joined.empty()) continue;
      if (joined.size() == base_left) --base_left;
      joined.pop_back();
      continue;
    }
    if (joined.size() == base_left) token.separator = '/';
    joined.push_back(token);
  }
  std::string full;
  for (const Token& token : joined) {
    full += token.separator;
    full += token.name;
  }
  if (!path.empty() && IsSeparator(path.back())) {
    full += joined.size() > base_left ? path.back() : '/';
  }
  return full.empty() ? std::string("/") : full;
}

}  // namespace

std::optional<std::vector<std::string>> PathComponents(std::string_view path, const std::string& current_dir,
                                                       const DriveLookup& env) {
  if (const std::optional<char> letter = DriveLetter(path)) {
    std::optional<std::vector<std::string>> root = DriveRoot(*letter, env);
    if (!root) return std::nullopt;
    // ".." stops at the drive's root, as it stops at "C:\" on DOS.
    const std::size_t floor = root->size();
    Fold(*root, Split(path.substr(2)), floor);
    return root;
  }
  std::vector<std::string> components;
  if (path.empty() || !IsSeparator(path.front())) {
    components = NativeComponents(current_dir);
  }
  Fold(components, Split(path));
  return components;
}

std::string DriveNoteFor(std::string_view path, const DriveLookup& env) {
  const std::optional<char> letter = DriveLetter(path);
  if (!letter) return {};
  const std::string variable = std::string("KOVI_DRIVE_") + *letter;
  const std::string drive = std::string("drive ") + *letter + ":";
  if (!DriveRoot(*letter, env)) return drive + " is not mapped: set " + variable;
  return drive + " is " + env(variable).value_or("") + " (" + variable + ")";
}

std::string FullPathFor(std::string_view path, const std::string& current_dir) {
  if (DriveLetter(path)) {
    const std::string_view rest = path.substr(2);
    if (!rest.empty() && IsSeparator(rest.front())) return std::string(path);
    const std::size_t first = rest.find_first_of("\\/");
    const char separator = first == std::string_view::npos ? '\\' : rest[first];
    return std::string(path.substr(0, 2)) + separator + std::string(rest);
  }
  if (!path.empty() && IsSeparator(path.front())) return std::string(path);
  return JoinRelative(current_dir, path);
}

}  // namespace platform::dos_path
