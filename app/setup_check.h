// norvel --check: the kit's set-up check and the door's own items (the Remote Access the
// door needs, norvel.cfg, its screens and the rules file).
#pragma once

#include <kovi/program.h>

namespace norvel {

void CheckNorvelSetUp(kovi::SetUpReport& report);

}  // namespace norvel
