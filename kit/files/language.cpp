#include "kit/files/language.h"

#include <array>
#include <cstdint>
#include <string_view>

#include <string>

#include "kit/files/bbs_log.h"
#include "kit/files/read_shared.h"
#include "kit/output/sysop_notes.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint8_t kFallbackLanguage = 1;

constexpr std::string_view kRequestedFailed = "Unable to use requested .RAL file. Trying language 1.";
constexpr std::string_view kFirstFailed = "Unable to use language 1. Trying ";
constexpr std::string_view kNoneWorks = "WARNING: Unable to open any .RAL file. Some text may be suppressed!";

platform::OpenResult OpenLanguageList() {
  const DoorState& d = Door();
  platform::OpenResult list = Host().Files().Open(d.WorkDir + "Language.Ra", kReadDenyWrite);
  if (!list.ok()) list = Host().Files().Open(d.SystemDir + "Language.Ra", kReadDenyWrite);
  return list;
}

// Record k (from 1) into LanguageRecord; false when the list has no such record.
bool ReadLanguageRecord(platform::DosFile& list, std::uint8_t k) {
  std::uint64_t records = list.Size() / kLanguageRecordSize;
  if (k == 0 || k > records) return false;
  LanguageRecordImage& record = Door().LanguageRecord;
  if (list.Seek(std::uint64_t{k - 1u} * kLanguageRecordSize) != platform::DosError::None) {
    RunTimeFailure(failure::kDiskRead);
  }
  platform::IoResult read = list.Read(record);
  if (read.error != platform::DosError::None || read.count != record.size()) RunTimeFailure(failure::kDiskRead);
  return true;
}

bool CanOpen(std::string_view name) {
  if (name.empty()) return false;
  platform::OpenResult opened = Host().Files().Open(name, kReadDenyWrite);
  return opened.ok();  // closed again as it goes out of scope
}

ShortString RalName() { return Get(Door().LanguageRecord, language_ra::RalFile); }

// The fallback messages reach the local console only: the caller's side is not set up
// yet. The pause lets the sysop read them. It is a plain pause: the session is marked open
// by now, but the line and the time limit are not set up, and the kit's own delay would
// run the carrier watch against a port that is not open yet and end the session.
void Warn(std::string_view line, bool pause) {
  if (!Door().ShowLanguageWarnings) return;
  DoorWriteLine(line);
  if (pause) Host().Sleep(1000);
}

// The language of the kit's own choice when no record works: "Default" with the kit's
// default .RAL file. False when that file cannot be opened either.
bool UseDefaultRal() {
  DoorState& d = Door();
  Set(d.ExitInfo, exit_info::UserLanguage, 0);
  Set(d.LanguageRecord, language_ra::Name, "Default");
  Set(d.LanguageRecord, language_ra::RalFile, Trim(d.DefaultRalName));
  return CanOpen(RalName());
}

// Opens the chosen .RAL file for good and takes its number of texts. After the checks it
// must open and hold its count; anything else is a run-time failure.
void OpenChosenRal() {
  DoorState& d = Door();
  platform::OpenResult opened = Host().Files().Open(RalName(), kReadDenyWrite);
  if (!opened.ok()) RunTimeFailure(static_cast<std::uint8_t>(opened.error));
  std::array<std::uint8_t, 2> count{};
  platform::IoResult read = opened.file.Read(count);
  if (read.error != platform::DosError::None || read.count != count.size()) RunTimeFailure(failure::kDiskRead);
  d.RalFile = std::move(opened.file);
  d.RalCount = ReadWord(count, 0);
}

// Why language k could not be used, for standard error: looked at again, on this rare
// way only. It leaves LanguageRecord as the failed attempt left it.
void NoteWhyNot(std::uint8_t k) {
  if (!Door().ShowLanguageWarnings) return;
  const std::string language = "  language " + std::to_string(k) + ": ";
  platform::OpenResult list = OpenLanguageList();
  if (!list.ok()) {
    SysopNote(language + "Language.Ra cannot be opened: " + TriedPath(Door().WorkDir + "Language.Ra") + "; " +
              TriedPath(Door().SystemDir + "Language.Ra"));
  } else if (!ReadLanguageRecord(list.file, k)) {
    SysopNote(language + "Language.Ra has no such record");
  } else if (RalName().empty()) {
    SysopNote(language + "its record names no .RAL file");
  } else {
    SysopNote(language + TriedPath(RalName().view()) + ": it cannot be opened");
  }
}

}  // namespace

bool LoadLanguageRecord(std::uint8_t k) {
  platform::OpenResult list = OpenLanguageList();
  if (!list.ok()) return false;
  bool found = ReadLanguageRecord(list.file, k);
  list.file.Close();
  return found && CanOpen(RalName());
}

void LoadLanguage() {
  DoorState& d = Door();
  if (Get(d.ExitInfo, exit_info::UserLanguage) == 0) Set(d.ExitInfo, exit_info::UserLanguage, kFallbackLanguage);
  const std::uint8_t asked = Get(d.ExitInfo, exit_info::UserLanguage);
  if (!LoadLanguageRecord(asked)) {
    Warn(kRequestedFailed, true);
    NoteWhyNot(asked);
    // Language 1 is tried again even when it was the one asked for.
    if (!LoadLanguageRecord(kFallbackLanguage)) {
      Warn(ShortString(kFirstFailed) + d.DefaultRalName, false);
      NoteWhyNot(kFallbackLanguage);
      if (!UseDefaultRal()) {
        Warn(kNoneWorks, true);
        if (d.ShowLanguageWarnings) SysopNote("  default: " + TriedPath(RalName().view()) + ": it cannot be opened");
        if (d.ShowLanguageWarnings) BbsLog(kNoneWorks);
        return;
      }
    }
  }
  if (RalName().empty()) return;
  OpenChosenRal();
}

void CloseLanguage() {
  DoorState& d = Door();
  if (d.RalCount > 0) {
    d.RalFile.Close();
    d.RalCount = 0;
  }
}

}  // namespace kovi
