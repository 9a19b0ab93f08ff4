// Language texts by number: from the caller's open .RAL file when it has the number, with
// the sysop's colour as a display code, otherwise the kit's built-in default. The call is
// the door's, declared with its comment in kovi/files.h.
#pragma once

#include "kovi/files.h"  // GetLangText
