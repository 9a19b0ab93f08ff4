// The last stage of the text pipeline: every character drawn on the local console, with
// the ANSI sequences the caller gets carried out there too.
#pragma once

#include <string_view>

namespace kovi {

void AnsiLocal(char ch);
// The same for each character of the text in turn; text outside a sequence is drawn a
// run at a time.
void AnsiLocalText(std::string_view text);

}  // namespace kovi
