#include "kit/session/halt.h"

#include <exception>
#include <new>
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

// "<what happened> caught in <file>:<line>: <text>", on standard error at once and kept
// for the log.
void NoteFailure(std::string_view happened, std::string_view what, SourcePlace where) {
  std::string text(happened);
  text.append(" caught in ").append(where.file).append(":").append(std::to_string(where.line)).append(": ");
  text.append(OneLine(what));
  SysopNote(text);
  Door().FailureText = std::move(text);
}

// A stop already recorded stands until the session end: a later one only unwinds again.
bool StoppedBefore() {
  const DoorState& d = Door();
  return d.Stopped && !d.SessionEnding;
}

}  // namespace

void StopAgainIfStopped() {
  if (!StoppedBefore() || std::uncaught_exceptions() != 0) return;
  // Called from a handler (catch (...) { clean up; throw; }), the door is on its way out:
  // the stop thrown again goes with it. Called from no handler, the door has caught the
  // stop and dropped it; the second time, it has dropped the stop thrown again as well
  // and may never stop (for (;;) try { GetKey(); } catch (...) {}): the session end runs
  // now and the process ends where the machine can end it.
  if (std::current_exception() == nullptr) {
    if (Door().StopDropped) EndDroppedStop();
    Door().StopDropped = true;
  }
  throw ProgramStop();
}

void Halt(int exit_code) {
  if (StoppedBefore()) throw ProgramStop();
  Door().Stopped = true;
  Door().ExitCode = exit_code;
  throw ProgramStop();
}

void RunTimeFailure(std::uint8_t code, SourcePlace where) {
  if (StoppedBefore()) throw ProgramStop();
  DoorState& d = Door();
  d.Stopped = true;
  d.FailureCode = code;
  d.FailureAt = {FileNumber(where.file), static_cast<std::uint16_t>(where.line)};
  // A place of 0:0 would read as no failure at all.
  if (d.FailureAt == FailurePlace{}) d.FailureAt.second = 1;
  d.ExitCode = code;
  throw ProgramStop();
}

void UnhandledFailure(std::string_view what, SourcePlace where) {
  if (StoppedBefore()) Halt(0);  // the first stop stands; nothing more is noted
  NoteFailure("Unhandled exception", what, where);
  RunTimeFailure(failure::kProgramming, where);
}

void OutOfMemoryFailure(std::string_view what, SourcePlace where) {
  Door().MemoryReserve.Release();
  if (StoppedBefore()) Halt(0);  // the first stop stands; nothing more is noted
  // Should even the memory given back not do, the failure still ends the program with
  // its code: only its line is lost.
  try {
    NoteFailure("Out of memory", what, where);
  } catch (const std::bad_alloc&) {
    Door().FailureText.clear();
  }
  RunTimeFailure(failure::kHeapOverflow, where);
}

}  // namespace kovi
