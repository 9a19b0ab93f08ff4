#include "kit/files/language.h"

#include "kit/session/door_state.h"

namespace kovi {

// Reading Language.Ra and opening the .RAL file come with the language work; until then
// no language file is open and every text is the built-in default.
void LoadLanguage() {}

void CloseLanguage() {
  DoorState& d = Door();
  if (d.RalCount > 0) {
    d.RalFile.Close();
    d.RalCount = 0;
  }
}

}  // namespace kovi
