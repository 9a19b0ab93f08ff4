// A single-node BBS written to disk for runs of the whole program (tests that start the
// real door, and benchmarks): the system directory RA/ with CONFIG.RA naming it, English
// as language 1 (a .RAL of no texts, so the built-in texts are used) and the caller's
// EXITINFO.BBS; the door's directory DOOR/ with the sample door files and, when given, a
// link to the program. Header only, so that benchmarks can use it without the test
// framework.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "kit/files/language_ra.h"
#include "kit/session/config_ra.h"
#include "kit/session/exit_info.h"

namespace kovi::testing {

template <std::size_t N>
void WriteImageFile(const std::filesystem::path& path, const ByteImage<N>& image) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), N);
}

// A path into a text field of a BBS file. One too long for it is an error, not cut to
// name another file: the BBS lies under the temporary directory, so the cause is a long
// TMPDIR.
template <std::size_t N>
void SetPath(ByteImage<N>& image, TextField field, const std::filesystem::path& path) {
  const std::string text = path.string();
  if (text.size() > field.capacity) {
    throw std::length_error(text + " is longer than its field's " + std::to_string(field.capacity) +
                            " characters: set TMPDIR to a shorter folder");
  }
  Set(image, field, text);
}

// A fresh directory name under the temporary directory.
inline std::filesystem::path FreshPath(const std::string& prefix) {
  return std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device{}()));
}

inline void WriteBbsOnDisk(const std::filesystem::path& root, const std::filesystem::path& source_dir,
                           const std::filesystem::path& door_binary, const ExitInfoImage& caller) {
  namespace fs = std::filesystem;
  fs::create_directories(root / "RA");
  fs::create_directories(root / "DOOR");
  for (const char* f : {"norvel.cfg", "NORVEL.TXT", "norvel.ans", "ask1.ans", "ask2.ans"})
    fs::copy_file(source_dir / "sample" / "door" / f, root / "DOOR" / f);
  if (!door_binary.empty()) fs::create_symlink(fs::absolute(door_binary), root / "DOOR" / "norvel");
  ConfigImageBytes config{};
  Set(config, config_ra::ConfigVersion, 0x200);
  SetPath(config, config_ra::SystemPathField, root / "RA/");
  SetPath(config, config_ra::LogPath, root / "RA/RA.LOG");
  WriteImageFile(root / "RA" / "CONFIG.RA", config);
  LanguageRecordImage english{};
  Set(english, language_ra::Name, "English");
  SetPath(english, language_ra::RalFile, root / "RA/ENGLISH.RAL");
  WriteImageFile(root / "RA" / "LANGUAGE.RA", english);
  std::ofstream(root / "RA" / "ENGLISH.RAL", std::ios::binary).write("\0\0", 2);
  WriteImageFile(root / "RA" / "EXITINFO.BBS", caller);
}

}  // namespace kovi::testing
