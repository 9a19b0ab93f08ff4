// The BBS items of the set-up check: the detection and every file a session of the
// chosen source reads, each read by the kit's own code with writers kept out and nothing
// written back.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "kit/files/language.h"
#include "kit/files/language_ra.h"
#include "kit/output/sysop_notes.h"
#include "kit/session/bbs_detect.h"
#include "kit/session/door_state.h"
#include "kit/session/drop_files.h"
#include "kit/session/drop_source.h"
#include "kit/session/setup_check.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint8_t kAnyFile = 0x27;  // every entry but a directory

// The first of the paths that names a file.
std::optional<ShortString> FirstFile(std::initializer_list<ShortString> paths) {
  // The order of the list is the order of preference: callers that pass two places put the work
  // directory first, so a copy there hides the one in the system directory.
  for (const ShortString& path : paths)
    if (Host().Files().FindFirst(path, kAnyFile)) return path;
  return std::nullopt;
}

// Each place goes through FullPath first, so that a name relative to the current directory shows
// the sysop which directory was meant.
std::vector<std::string> TriedAll(std::initializer_list<ShortString> paths) {
  std::vector<std::string> tried;
  for (const ShortString& path : paths) tried.push_back(TriedPath(Host().Files().FullPath(path)));
  return tried;
}

// What the kit said of a file it could not use, less its own heading ("Error opening
// X!"), which the item's line says in its place.
std::vector<std::string> Details(const std::vector<std::string>& said) {
  std::vector<std::string> details;
  for (const std::string& line : said)
    if (!line.starts_with("Error opening")) details.push_back(line);
  return details;
}

// Keeps the order, which is also the order in the report: callers pass the kit's own lines or the
// paths tried first and the hints after them.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The path fields of CONFIG.RA the kit reads or passes on; each needs its drive mapped.
struct PathField {
  std::string_view name;
  TextField field;
};
// A plain array, not a std::array deduced from its braces: g++ places that one among
// the writable data, where it takes room in the pages every node keeps to itself.
constexpr PathField kConfigPaths[] = {
    PathField{"SystemPath", config_ra::SystemPathField}, PathField{"LogPath", config_ra::LogPath},
    PathField{"DisplayDir", config_ra::ConfigDisplayDir}, PathField{"MessageBaseDir", config_ra::MessageBaseDir},
    PathField{"NodeFilesDir", config_ra::NodeFilesDir},
};

// True for a drive letter and a colon: "C:\RA" and "c:" pass, while "\RA", "/srv/ra" and an empty
// text do not. A path without a drive needs no mapping, so the callers skip it.
bool OnDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Reads the CONFIG.RA image held in the door's state, so ReadSystemFiles has to run before it.
// Each path is told on its own: two fields on the same unmapped drive give two errors.
void CheckConfigDrives(SetUpReport& report) {
  auto& files = Host().Files();
  const std::string ra = Host().GetEnv("RA").value_or("");
  if (OnDrive(ra) && !files.ToNative(ra)) report.Error("drive " + ra.substr(0, 1), "RA=" + ra, {"hint: " + files.DriveNote(ra)});
  for (const PathField& p : kConfigPaths) {
    // Copied into a string of its own, because the view is of a temporary that ends with this
    // statement.
    const std::string value(Trim(Get(Door().ConfigImage, p.field)).view());
    if (!OnDrive(value)) continue;
    if (!files.ToNative(value)) {
      report.Error("drive " + value.substr(0, 1), "CONFIG.RA's " + std::string(p.name) + " is " + value,
                   {"hint: " + files.DriveNote(value)});
    }
  }
}

void CheckLimits(SetUpReport& report) {
  const DoorState& d = Door();
  // The list's backing array lives as long as this variable, so the search and the warning can
  // share it; a helper returning such a list would leave it dangling.
  const std::initializer_list<ShortString> places = {d.WorkDir + "Limits.RA", d.SystemDir + "Limits.RA"};
  if (auto found = FirstFile(places)) {
    report.Found("LIMITS.RA", "", report.Where(*found));
  } else {
    report.Warning("LIMITS.RA", "not found: a new security level comes without its limits", TriedAll(places));
  }
}

// Runs after the attempt at ReadExitInfo, because the language number comes from the caller's
// record in ExitInfo.
void CheckLanguage(SetUpReport& report) {
  DoorState& d = Door();
  const std::initializer_list<ShortString> places = {d.WorkDir + "Language.Ra", d.SystemDir + "Language.Ra"};
  const auto list = FirstFile(places);
  if (!list) {
    report.Warning("Language.Ra", "not found: the kit's own texts are used", TriedAll(places));
    return;
  }
  report.Found("Language.Ra", "", report.Where(*list));
  std::uint8_t asked = Get(d.ExitInfo, exit_info::UserLanguage);
  // A language number of 0 is looked up as 1, and the report names the number after this change.
  if (asked == 0) asked = 1;
  const bool usable = LoadLanguageRecord(asked);
  // An empty name here means there was no record or no file named in it; a name with `usable`
  // false means the named file could not be opened. The two get different warnings.
  const std::string ral(Trim(Get(d.LanguageRecord, language_ra::RalFile)).view());
  const std::string item = "language " + std::to_string(asked);
  if (usable) {
    report.Found(item + " .RAL", "", report.Where(ral));
  } else if (ral.empty()) {
    report.Warning(item, "Language.Ra has no such record, or it names no .RAL file",
                   {"hint: the door falls back on language 1, then on the kit's own texts"});
  } else {
    report.Warning(item + " .RAL", "cannot be opened", Join({TriedPath(Host().Files().FullPath(ral))},
                                                             {"hint: the door falls back on language 1, then on the kit's own texts"}));
  }
}

void CheckRemoteAccess(SetUpReport& report) {
  DoorState& d = Door();
  // Set before any search, since the second place of the lookups below is built on it.
  d.SystemDir = AddBackslash(Host().GetEnv("RA").value_or(""));
  const auto config = FirstFile({d.WorkDir + "Config.Ra", d.SystemDir + "Config.RA"});
  d.ExitInfoPath = Host().Files().FullPath(d.WorkDir + "EXITINFO.BBS");
  // Cleared so that a true value after the call can only come from this read. ConfigRead false
  // then means the file was not read, while ConfigRead true with `usable` false is told below as a
  // version too old.
  d.ConfigRead = false;
  const bool usable = ReadSystemFiles();
  const std::vector<std::string> said = report.TakeNotes();
  if (!d.ConfigRead || !config) {
    report.Error("CONFIG.RA", "cannot be read", Details(said));
    return;
  }
  report.Found("CONFIG.RA", "", report.Where(*config));
  // Comes before the version check, so that unmapped drives are told even when the version ends
  // the check.
  CheckConfigDrives(report);
  if (!usable) {
    report.Error("CONFIG.RA", "version " + std::to_string(Get(d.ConfigImage, config_ra::ConfigVersion)),
                 {"hint: Remote Access 2.00 (version 512) or later is needed"});
    return;
  }
  const std::initializer_list<ShortString> modem_places = {d.WorkDir + "Modem.Ra", d.SystemDir + "Modem.RA"};
  if (auto modem = FirstFile(modem_places)) {
    report.Found("MODEM.RA", "", report.Where(*modem));
  } else {
    // Unlike the CONFIG.RA errors this one does not return, so the sysop sees the state of the
    // remaining files in the same run.
    report.Error("MODEM.RA", "not found", TriedAll(modem_places));
  }
  CheckLimits(report);
  // A value here is the failure: Attempt returns nothing when the read ran through, and the kit's
  // lines when it stopped.
  if (auto stop = report.Attempt([] { ReadExitInfo(); })) {
    report.Error("EXITINFO.BBS", "cannot be read", Join(Details(*stop), {"hint: the BBS writes it before it starts the door"}));
  } else {
    report.Found("EXITINFO.BBS", "", report.Where(d.ExitInfoPath));
  }
  // The multi-node setting decides between the work and the system directory. The conversion gives
  // both branches one type, as WorkDir is a shorter string type.
  const ShortString dorinfo_dir = Get(d.ConfigImage, config_ra::MultiNodeSystem) != 0 ? ShortString(d.WorkDir) : d.SystemDir;
  if (auto dorinfo = FirstFile({dorinfo_dir + "DorInfo1.Def"})) {
    report.Found("DORINFO1.DEF", "", report.Where(*dorinfo));
  } else {
    report.Warning("DORINFO1.DEF", "not found: the COM port is taken as none",
                   {TriedPath(Host().Files().FullPath(dorinfo_dir + "DorInfo1.Def"))});
  }
  CheckLanguage(report);
}

// Every drop file of another BBS in the start directory, through its parser: a bad one
// stops a session that reads it. With Remote Access, DORINFO1.DEF is its own (the COM
// port), already told.
void CheckOtherDropFiles(SetUpReport& report) {
  for (DropSource source : {DropSource::Door32, DropSource::DoorSys, DropSource::DorInfo}) {
    if (source == DropSource::DorInfo && Door().Source == DropSource::RemoteAccess) continue;
    const ShortString path = DropFilePath(source);
    // An absent file gives no line, but one that is present is parsed even when the session's
    // source is another.
    if (!Host().Files().FindFirst(path, kAnyFile)) continue;
    const std::string name(DropFileName(source));
    // No value means the file could not be opened, a DropError that its content was refused; the
    // parsed record itself is not used.
    const std::optional<DropResult> parsed = ParseDropFile(source);
    if (!parsed) {
      report.Error(name, "cannot be opened", report.Where(path));
    } else if (const auto* error = std::get_if<DropError>(&*parsed)) {
      report.Error(name, error->message, report.Where(path));
    } else {
      report.Found(name, "", report.Where(path));
    }
  }
}

}  // namespace

void CheckBbs(SetUpReport& report) {
  DoorState& d = Door();
  const std::string forced = Host().GetEnv("KOVI_DROP_FILE").value_or("");
  // The names are compared exactly, so "RA" in capitals is refused. The return comes before a
  // source is chosen, so no BBS file is looked at.
  if (!forced.empty() && forced != "ra" && forced != "door32" && forced != "doorsys" && forced != "dorinfo") {
    report.Error("KOVI_DROP_FILE", "\"" + forced + "\" is not valid", {"hint: ra, door32, doorsys or dorinfo"});
    return;
  }
  d.Source = ChooseDropSource();
  if (d.Source == DropSource::RemoteAccess) {
    if (FindSystemFile("Config.RA", "RA")) {
      // The bare name is looked up in the current directory, which the report calls the start
      // directory, so the check has to be run from there.
      const bool here = Host().Files().FindFirst("Config.RA", kAnyFile);
      report.Found("BBS", "Remote Access", {here ? "(CONFIG.RA in the start directory)" : "(CONFIG.RA where RA names)"});
      CheckRemoteAccess(report);
    } else {
      const std::string ra = Host().GetEnv("RA").value_or("");
      report.Error("BBS", "none found: no CONFIG.RA, DOOR32.SYS, DOOR.SYS or DORINFO1.DEF",
                   Join(TriedAll({ShortString("Config.RA")}),
                        {ra.empty() ? "hint: set RA to the BBS's system directory" : "RA=" + ra,
                         "hint: run the check in the door's start directory"}));
    }
  } else {
    report.Found("BBS", std::string(DropFileName(d.Source)) + " of another BBS",
                 {forced.empty() ? "(no CONFIG.RA found)" : "(KOVI_DROP_FILE=" + forced + ")"});
  }
  // Runs whichever branch was taken, even when no BBS was found, and relies on Source being set
  // above to decide about DORINFO1.DEF.
  CheckOtherDropFiles(report);
}

}  // namespace kovi
