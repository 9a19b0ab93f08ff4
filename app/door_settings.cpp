/*
 * Reads norvel.cfg through one table that ties each key to its field, either as a number member or
 * as a setter for a text. The session and the set-up check use the same path, the same kit reader
 * and the same table, so a key known to one is known to the other. They part on errors: the
 * session gives up at the first unknown key, while the check reports it and reads on. Neither
 * tests whether a value is in range.
 */
#include "app/door_settings.h"

#include <variant>

#include <string>

#include <kovi/files.h>
#include <kovi/output.h>
#include <kovi/program.h>
#include <kovi/session.h>
#include <kovi/text.h>

namespace norvel {
namespace {

using NumberField = std::int16_t DoorSettings::*;
using TextSetter = void (*)(DoorSettings&, std::string_view);

// A text is cut to its field's length as it is stored.
template <auto Field>
void SetText(DoorSettings& s, std::string_view value) {
  // Field is a template argument, so each text field gets a function of its own with the one type
  // TextSetter, although BAR_1 and START_FLAG are strings of different lengths.
  s.*Field = value;
}

// The alternative held in target decides how Store treats the value: a member pointer takes a
// number, a function takes the text. A new setting needs its field in DoorSettings and a row in
// kKeys.
struct SettingKey {
  std::string_view name;
  std::variant<NumberField, TextSetter> target;
};

// A plain array, not a std::array deduced from its braces: g++ places that one among
// the writable data, where it takes room in the pages every node keeps to itself.
constexpr SettingKey kKeys[] = {
    SettingKey{"MENU_X_POS", &DoorSettings::MENU_X_POS},
    SettingKey{"MENU_Y_POS", &DoorSettings::MENU_Y_POS},
    SettingKey{"WINDOW_X_POS", &DoorSettings::WINDOW_X_POS},
    SettingKey{"WINDOW_Y_POS", &DoorSettings::WINDOW_Y_POS},
    SettingKey{"WINDOW_LENGTH", &DoorSettings::WINDOW_LENGTH},
    SettingKey{"WINDOW_WIDTH", &DoorSettings::WINDOW_WIDTH},
    SettingKey{"TEXT_COLOR", &DoorSettings::TEXT_COLOR},
    SettingKey{"MENU_COLOR", &DoorSettings::MENU_COLOR},
    SettingKey{"LIGHTBAR_FOREGROUND_COLOR", &DoorSettings::LIGHTBAR_FOREGROUND_COLOR},
    SettingKey{"LIGHTBAR_BACKGROUND_COLOR", &DoorSettings::LIGHTBAR_BACKGROUND_COLOR},
    SettingKey{"BAR_1", &SetText<&DoorSettings::BAR_1>},
    SettingKey{"BAR_2", &SetText<&DoorSettings::BAR_2>},
    SettingKey{"BAR_3", &SetText<&DoorSettings::BAR_3>},
    SettingKey{"BAR_4", &SetText<&DoorSettings::BAR_4>},
    SettingKey{"BAR_5", &SetText<&DoorSettings::BAR_5>},
    SettingKey{"BAR_6", &SetText<&DoorSettings::BAR_6>},
    SettingKey{"ASK_HIDDEN", &SetText<&DoorSettings::ASK_HIDDEN>},
    SettingKey{"HIDDEN_LEVEL", &DoorSettings::HIDDEN_LEVEL},
    SettingKey{"NORMAL_LEVEL", &DoorSettings::NORMAL_LEVEL},
    SettingKey{"START_FLAG", &SetText<&DoorSettings::START_FLAG>},
    SettingKey{"NORMAL_FLAG", &SetText<&DoorSettings::NORMAL_FLAG>},
};

// The comparison is exact, so a key must arrive in the table's spelling. The result points into
// the constant table and stays valid; null means an unknown key.
const SettingKey* FindKey(std::string_view name) {
  for (const SettingKey& k : kKeys)
    if (k.name == name) return &k;
  return nullptr;
}

void Store(DoorSettings& settings, const SettingKey& key, std::string_view value) {
  if (auto* number = std::get_if<NumberField>(&key.target)) {
    // The low 16 bits are kept and read as signed: 65535 is stored as -1 and 70000 as 4464. The
    // operator is .* applied to *number, since get_if returns a pointer to the member pointer.
    settings.**number = static_cast<std::int16_t>(kovi::StrToLong(value) & 0xFFFF);
  } else {
    std::get<TextSetter>(key.target)(settings, value);
  }
}

}  // namespace

kovi::ShortString DoorSettingsPath() { return kovi::Door().ProgramDir + "norvel.cfg"; }

// Only fields whose keys occur in the file are written, so the others keep what the caller's
// object already held. A key given twice is stored twice, and the later line wins.
void ReadDoorSettings(DoorSettings& settings) {
  kovi::ShortString path = DoorSettingsPath();
  kovi::ControlFile file;
  if (!kovi::OpenControlFile(file, path)) {
    // The door runs on its defaults; the sysop learns why it looks bare.
    kovi::SysopNote("\xFE Warning: " + std::string(path.view()) + " not found, the door runs on its defaults");
    kovi::SysopNote("  " + kovi::TriedPath(path.view()));
    kovi::BbsLog("Warning: " + std::string(path.view()) + " not found, the door runs on its defaults.");
    return;
  }
  std::uint16_t line = 0;
  kovi::ShortString key, value;
  // ReadControlLine returns true at the end of the file, hence the negation; the body runs only
  // with a line's key and value in hand.
  while (!kovi::ReadControlLine(file, line, key, value)) {
    const SettingKey* known = FindKey(key);
    if (known == nullptr) {
      // The file is closed here because the close after the loop is not reached on this path.
      // ReportControlError must not return: Store below dereferences known, which is null here.
      kovi::CloseControlFile(file);
      kovi::ReportControlError("\xFE Error reading CTL " + path,
                               "\xFE UnKnown identifier '" + key + "' in line " + kovi::LongToStr(line));
    }
    Store(settings, *known, value);
  }
  kovi::CloseControlFile(file);
}

void CheckDoorSettings(kovi::SetUpReport& report) {
  const kovi::ShortString path = DoorSettingsPath();
  kovi::ControlFile file;
  if (!kovi::OpenControlFile(file, path)) {
    report.Warning("norvel.cfg", "not found: the door runs on its defaults", {kovi::TriedPath(path.view())});
    return;
  }
  bool good = true;
  std::uint16_t line = 0;
  kovi::ShortString key, value;
  // When the reader stops inside Attempt, end is not assigned and keeps its false, so the loop
  // goes on to the next read instead of ending the check.
  for (bool end = false; !end;) {
    // The door's own reader: a malformed line stops it, with the line's number second.
    const auto stop = report.Attempt([&] { end = kovi::ReadControlLine(file, line, key, value); });
    if (stop) {
      good = false;
      // The second message names the faulty line; when the stop carries fewer than two, the text
      // is made from the line counter instead.
      report.Error("norvel.cfg", stop->size() > 1 ? (*stop)[1] : "line " + std::to_string(line) + " is malformed",
                   report.Where(path.view()));
    } else if (!end && FindKey(key) == nullptr) {
      good = false;
      report.Error("norvel.cfg", "UnKnown identifier '" + std::string(key.view()) + "' in line " + std::to_string(line),
                   {std::string(path.view()), "hint: norvel(1) lists the settings"});
    }
  }
  kovi::CloseControlFile(file);
  if (good) report.Found("norvel.cfg", "", report.Where(path.view()));
}

}  // namespace norvel
