// The record files that rafile writes from named fields: for each, its record size, the
// field table it shares with the kit, the numbered entries it offers as pseudo-fields
// (MenuStack.3), the flag sets that take flag lists, and the values it starts from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "kit/util/byte_image.h"

namespace rafile {

// What a text field holds: any text, or a time or a date in the one form Remote Access
// writes it in ("HH:MM" from 00:00 to 23:59, "MM-DD-YY"), or nothing.
enum class TextForm : std::uint8_t { Free, Time, Date };

struct FormedText {
  std::string_view name;
  TextForm form;
};

// Entries of a table of equal texts, named Name.N with N from `first` to `last`.
struct TextFamily {
  std::string_view name;
  kovi::TextField (*entry)(std::size_t n);
  std::size_t first;
  std::size_t last;
  std::string_view layout;  // how the entries lie, for the field listing
  TextForm form = TextForm::Free;
};

struct RecordKind {
  std::string_view name;  // the command word
  std::string_view file;  // the file as the BBS names it
  std::size_t size;
  bool many;  // a file of several records, separated by --record on the command line
  std::span<const kovi::NamedField> fields;
  std::span<const TextFamily> families;
  std::span<const std::string_view> flag_sets;  // Bytes fields of four flag sets
  std::span<const std::string_view> start;      // assignments made before the user's
  std::span<const FormedText> forms = {};       // texts that hold times or dates
};

// The form of the kind's text field of that name (as the tables spell it).
TextForm FormOf(const RecordKind& kind, std::string_view name);

std::span<const RecordKind> RecordKinds();
const RecordKind* FindRecordKind(std::string_view name);

}  // namespace rafile
