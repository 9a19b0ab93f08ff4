// The last stage of the text pipeline: every character drawn on the local console, with
// the ANSI sequences the caller gets carried out there too.
#pragma once

namespace kovi {

void AnsiLocal(char ch);

}  // namespace kovi
