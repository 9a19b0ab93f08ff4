// Golden files: output a test compares byte for byte with a file kept in the tree, as
// readable text, so that a change shows as a difference of lines. A deliberate change of
// output is taken into the files by running the tests with KOVI_UPDATE_GOLDENS=1, which
// writes each compared file instead of comparing it; the change is then reviewed as a
// diff of the tree.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kovi::testing {

// Bytes as text: printable ASCII as it is with a backslash doubled; CR, LF and ESC as \r,
// \n and \e, any other byte as \xNN. A line of the text ends after each \n, and the text
// ends with a line end of its own, so that a file of it reads as the lines the bytes had.
std::string EscapedBytes(std::string_view bytes);

// Compares `rendered` with the golden file at `path`, failing the test with the first
// line that differs and the lines around it on both sides; with KOVI_UPDATE_GOLDENS=1 in
// the environment the file is written with `rendered` instead.
void ExpectMatchesGolden(const std::filesystem::path& path, std::string_view rendered);

}  // namespace kovi::testing
