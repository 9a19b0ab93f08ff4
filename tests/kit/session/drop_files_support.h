// Pieces the drop-file tests share: a door body that only opens the session, and a
// USERON.BBS entry of a caller other than the one the session is for.
#pragma once

#include "kit/session/open_session.h"
#include "kit/session/useron_bbs.h"
#include "tests/harness/bbs_records.h"

namespace kovi::drop_files_test {

inline void Open() { OpenSession(); }

inline const UserOnImage kOther1 = testing::UserOnEntry("Another Caller", 1);

}  // namespace kovi::drop_files_test
