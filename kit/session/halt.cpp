#include "kit/session/halt.h"

#include <string_view>

#include "kit/session/door_state.h"

namespace kovi {
namespace {

// A source file as a 16-bit number (FNV-1a folded), stable from build to build, so that a
// logged place names the same file every time; the line is the second number.
std::uint16_t FileNumber(std::string_view file) {
  std::uint32_t h = 2166136261u;
  for (char c : file) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFF));
}

std::string_view ProjectRelative(std::string_view file) {
  // The build directory differs between machines; the place should not.
  for (std::string_view top : {"/app/", "/kit/", "/platform/", "/tools/", "/tests/"}) {
    if (auto at = file.rfind(top); at != std::string_view::npos) return file.substr(at + 1);
  }
  return file;
}

}  // namespace

void Halt(int exit_code) {
  Door().ExitCode = exit_code;
  throw ProgramStop();
}

void RunTimeFailure(std::uint8_t code, SourcePlace where) {
  DoorState& d = Door();
  d.FailureCode = code;
  d.FailureAt = {FileNumber(ProjectRelative(where.file)), static_cast<std::uint16_t>(where.line)};
  // A place of 0:0 would read as no failure at all.
  if (d.FailureAt == FailurePlace{}) d.FailureAt.second = 1;
  d.ExitCode = code;
  throw ProgramStop();
}

}  // namespace kovi
