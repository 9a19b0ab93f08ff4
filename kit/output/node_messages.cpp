#include "kit/output/node_messages.h"

namespace kovi {

// Nothing is delivered yet: the messages come with the node files, which are read
// elsewhere and are still to be written.
void ShowNodeMessages() {}

}  // namespace kovi
