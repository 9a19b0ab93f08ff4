#include "kit/session/activity.h"

namespace kovi {

// The activity file is written with the node's own files; until then the node shows no
// activity and nothing is removed at the end.
void SetActivity(std::string_view) {}

void ClearActivity() {}

}  // namespace kovi
