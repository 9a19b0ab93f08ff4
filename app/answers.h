// What the caller's answers change in the user record held in ExitInfo; the session end
// hands the record to the BBS.
#pragma once

#include "app/door_settings.h"

namespace norvel {

// The lower bar of question 1: the account is marked deleted (the bit inverted) and the
// BBS is sent to its hang-up menu. Ends the program.
[[noreturn]] void RefuseRules();
// The upper bar of question 1: START_FLAG's flags are cleared.
void AcceptRules(const DoorSettings& settings);
// The upper bar of question 2: at least NORMAL_LEVEL, and NORMAL_FLAG's flags set.
void StayVisible(const DoorSettings& settings);
// The lower bar of question 2: the hidden bit inverted, HIDDEN_LEVEL given.
void BeHidden(const DoorSettings& settings);

}  // namespace norvel
