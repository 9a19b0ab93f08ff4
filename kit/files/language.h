// Choosing the caller's language: the Language.Ra record and its .RAL text file.
#pragma once

#include <cstdint>

namespace kovi {

// Opens the caller's .RAL file (kept open until the end), falling back to language 1 and
// then to the default file. May change UserLanguage: 1 for 0, and 0 when no language
// works.
void LoadLanguage();
// Reads record k of Language.Ra (the start directory first, then the system directory)
// into LanguageRecord; true when there is such a record and its .RAL file opens.
bool LoadLanguageRecord(std::uint8_t k);
// Closes the language file at the end.
void CloseLanguage();

}  // namespace kovi
