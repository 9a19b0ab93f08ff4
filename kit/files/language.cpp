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
  platform::IoResult read = list.ReadAt(std::uint64_t{k - 1u} * kLanguageRecordSize, record);
  if (read.error != platform::DosError::None || read.count != record.size()) RunTimeFailure(failure::kDiskRead);
  return true;
}

// The .RAL file `name`, opened as the session holds it; none for no name.
platform::DosFile OpenRal(std::string_view name) {
  if (name.empty()) return {};
  return std::move(Host().Files().Open(name, kReadDenyWrite).file);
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
// default .RAL file, opened into `ral`. False when that file cannot be opened either.
bool UseDefaultRal(platform::DosFile& ral) {
  DoorState& d = Door();
  Set(d.ExitInfo, exit_info::UserLanguage, 0);
  Set(d.LanguageRecord, language_ra::Name, "Default");
  Set(d.LanguageRecord, language_ra::RalFile, Trim(d.DefaultRalName));
  ral = OpenRal(RalName());
  return ral.IsOpen();
}

// Keeps the chosen .RAL file, opened by the check that chose it, and takes its number of
// texts; it must hold its count, or that is a run-time failure.
void KeepChosenRal(platform::DosFile ral) {
  DoorState& d = Door();
  std::array<std::uint8_t, 2> count{};
  platform::IoResult read = ral.Read(count);
  if (read.error != platform::DosError::None || read.count != count.size()) RunTimeFailure(failure::kDiskRead);
  d.RalFile = std::move(ral);
  d.RalCount = ReadWord(count, 0);
}

// Record k of Language.Ra into LanguageRecord and its .RAL file opened into `ral`; false
// when there is no such record or its file does not open.
bool LoadRecordAndRal(std::uint8_t k, platform::DosFile& ral) {
  platform::OpenResult list = OpenLanguageList();
  if (!list.ok()) return false;
  bool found = ReadLanguageRecord(list.file, k);
  list.file.Close();
  if (!found) return false;
  ral = OpenRal(RalName());
  return ral.IsOpen();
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
  platform::DosFile ral;
  return LoadRecordAndRal(k, ral);  // closed again as it goes out of scope
}

void LoadLanguage() {
  DoorState& d = Door();
  if (Get(d.ExitInfo, exit_info::UserLanguage) == 0) Set(d.ExitInfo, exit_info::UserLanguage, kFallbackLanguage);
  const std::uint8_t asked = Get(d.ExitInfo, exit_info::UserLanguage);
  // The file whose open chose the language is the one kept: it is not opened twice.
  platform::DosFile ral;
  if (!LoadRecordAndRal(asked, ral)) {
    Warn(kRequestedFailed, true);
    NoteWhyNot(asked);
    // Language 1 is tried again even when it was the one asked for.
    if (!LoadRecordAndRal(kFallbackLanguage, ral)) {
      Warn(ShortString(kFirstFailed) + d.DefaultRalName, false);
      NoteWhyNot(kFallbackLanguage);
      if (!UseDefaultRal(ral)) {
        Warn(kNoneWorks, true);
        if (d.ShowLanguageWarnings) SysopNote("  default: " + TriedPath(RalName().view()) + ": it cannot be opened");
        if (d.ShowLanguageWarnings) BbsLog(kNoneWorks);
        return;
      }
    }
  }
  if (RalName().empty()) return;
  KeepChosenRal(std::move(ral));
}

void CloseLanguage() {
  DoorState& d = Door();
  if (d.RalCount > 0) {
    d.RalFile.Close();
    d.RalCount = 0;
  }
}

}  // namespace kovi
