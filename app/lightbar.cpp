#include "app/lightbar.h"

#include "kit/input/keys.h"

namespace norvel {

// Moving the highlight and paging the rules are still to be written; until then the
// lightbar waits for Enter and keeps the upper line.
void RunLightbar(const DoorSettings&, Lightbar&) {
  while (kovi::GetKey() != 13) {
  }
}

void RunRulesWindow(const DoorSettings& settings, Lightbar& bar) { RunLightbar(settings, bar); }

}  // namespace norvel
