#include "kit/files/display_search.h"

#include <array>
#include <string>

#include "kit/session/door_state.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

// Display files are read with writers kept out, so that other nodes can read them at the
// same time. The open mode goes with each open, so nothing has to be set back afterwards.
constexpr std::uint8_t kDisplayOpenMode = platform::open_mode::kRead | platform::open_mode::kDenyWrite;

enum class Where : std::uint8_t { Language, Program, Current, Config };

// When a candidate is tried. Always, Rip and PlainOrNone may replace a file that an earlier
// candidate opened; the others are tried only while nothing is open.
enum class When : std::uint8_t { Always, Rip, AvatarIfNone, AnsiIfNone, PlainOrNone, IfNone };

struct Candidate {
  Where where;
  std::string_view extension;
  When when;
};

// RIP screens are looked for in the language directory alone; the bare name comes last.
constexpr std::array<Candidate, 18> kCandidates{{
    {Where::Language, ".KOV", When::Always},
    {Where::Language, ".RIP", When::Rip},
    {Where::Language, ".AVT", When::AvatarIfNone},
    {Where::Language, ".ANS", When::AnsiIfNone},
    {Where::Language, ".ASC", When::PlainOrNone},
    {Where::Program, ".KOV", When::IfNone},
    {Where::Program, ".AVT", When::AvatarIfNone},
    {Where::Program, ".ANS", When::AnsiIfNone},
    {Where::Program, ".ASC", When::IfNone},
    {Where::Current, ".KOV", When::IfNone},
    {Where::Current, ".AVT", When::AvatarIfNone},
    {Where::Current, ".ANS", When::AnsiIfNone},
    {Where::Current, ".ASC", When::IfNone},
    {Where::Config, ".KOV", When::IfNone},
    {Where::Config, ".AVT", When::AvatarIfNone},
    {Where::Config, ".ANS", When::AnsiIfNone},
    {Where::Config, ".ASC", When::IfNone},
    {Where::Current, "", When::IfNone},
}};

struct Terminal {
  bool ansi;
  bool avatar;
  bool rip;
};

Terminal CallerTerminal() {
  const DoorState& d = Door();
  return {d.AnsiMode, d.AvatarMode, Get(d.ExitInfo, exit_info::RipMode)};
}

bool Tried(When when, const Terminal& t, bool open) {
  switch (when) {
    case When::Always:
      return true;
    case When::Rip:
      return t.rip;
    case When::AvatarIfNone:
      return t.avatar && !open;
    case When::AnsiIfNone:
      return t.ansi && !open;
    case When::PlainOrNone:
      return (!t.ansi && !t.avatar) || !open;
    case When::IfNone:
      return !open;
  }
  return false;
}

// The directory a candidate is looked for in; empty is the current directory.
std::string Directory(Where where) {
  const DoorState& d = Door();
  switch (where) {
    case Where::Language:
      return AddBackslash(Get(d.LanguageRecord, language_ra::LanguageDisplayDir)).str();
    case Where::Program:
      return d.ProgramDir.str();
    case Where::Current:
      return {};
    case Where::Config:
      return AddBackslash(Get(d.ConfigImage, config_ra::ConfigDisplayDir)).str();
  }
  return {};
}

platform::DosFile Open(std::string_view path) {
  return Host().Files().Open(path, kDisplayOpenMode).file;
}

bool IsExactName(std::string_view name) { return name.find_first_of("\\/.") != std::string_view::npos; }

}  // namespace

platform::DosFile FindDisplayFile(std::string_view name) {
  if (IsExactName(name)) return Open(name);
  const Terminal terminal = CallerTerminal();
  platform::DosFile found;
  for (const Candidate& c : kCandidates) {
    if (!Tried(c.when, terminal, found.IsOpen())) continue;
    // A replacing candidate takes the place of the earlier file only when it opens: a
    // caller whose .RIP or .ASC variant is missing is still shown the file found before.
    platform::DosFile next = Open(Directory(c.where) + std::string(name) + std::string(c.extension));
    if (next.IsOpen()) found = std::move(next);
  }
  return found;
}

}  // namespace kovi
