// Choosing the caller's language: the Language.Ra record and its .RAL text file.
#pragma once

namespace kovi {

// Opens the caller's .RAL file (kept open until the end), falling back to language 1 and
// then to the default file.
void LoadLanguage();
// Closes the language file at the end.
void CloseLanguage();

}  // namespace kovi
