#include "app/door_settings.h"

namespace norvel {

// Reading norvel.cfg comes with the control-file reader; until then every setting keeps
// its start value, as with a missing file.
void ReadDoorSettings(DoorSettings&) {}

}  // namespace norvel
