// Showing a prepared screen file to the caller and on the local console: the variant that
// suits the caller's terminal, sent in pieces of 128 bytes, stopped by a hot key, and
// paged with the more-prompt when asked. The call is the door's, declared with its
// comment in kovi/files.h.
#pragma once

#include "kovi/files.h"  // DisplayFile
