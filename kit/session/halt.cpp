#include "kit/session/halt.h"

#include <string>
#include <string_view>

#include "kit/output/sysop_notes.h"
#include "kit/session/door_state.h"

namespace kovi {
namespace {

// A source file as a 16-bit number (FNV-1a folded) of its name as the compiler gave it, so
// that a logged place names the same file in every build of the same tree (the build names
// the kit's files from the source root); the line is the second number.
std::uint16_t FileNumber(std::string_view file) {
  std::uint32_t h = 2166136261u;
  for (char c : file) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFF));
}

// A text as one line: a line end in it must not start a line of its own in the BBS log.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return line;
}

}  // namespace

void Halt(int exit_code) {
  Door().ExitCode = exit_code;
  throw ProgramStop();
}

void RunTimeFailure(std::uint8_t code, SourcePlace where) {
  DoorState& d = Door();
  d.FailureCode = code;
  d.FailureAt = {FileNumber(where.file), static_cast<std::uint16_t>(where.line)};
  // A place of 0:0 would read as no failure at all.
  if (d.FailureAt == FailurePlace{}) d.FailureAt.second = 1;
  d.ExitCode = code;
  throw ProgramStop();
}

void UnhandledFailure(std::string_view what, SourcePlace where) {
  std::string text = "Unhandled exception caught in ";
  text.append(where.file).append(":").append(std::to_string(where.line)).append(": ");
  text.append(OneLine(what));
  SysopNote(text);
  Door().FailureText = std::move(text);
  RunTimeFailure(failure::kProgramming, where);
}

}  // namespace kovi
