#include "tools/rafile/read_commands.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rafile/cli.h"
#include "tools/rafile/drop_show.h"
#include "tools/rafile/file_read.h"
#include "tools/rafile/ral_show.h"
#include "tools/rafile/record_show.h"
#include "tools/rafile/records.h"

namespace rafile {
namespace {

using Args = std::span<const std::string_view>;
using Records = std::vector<std::span<const std::uint8_t>>;

struct RecordFile {
  std::vector<std::uint8_t> bytes;
  Records records;
};

int Fail(std::ostream& err, const std::string& message) {
  err << "rafile: " << message << "\n";
  return kExitUsage;
}

// What a file is read as: a record file, a drop file of lines or a .RAL language file.
struct FileKind {
  const RecordKind* record = nullptr;
  const TextDropKind* text = nullptr;
  bool ral = false;
};

// Every kind word, for a message: "exitinfo, config, ... or ral".
std::string KindWords() {
  std::vector<std::string_view> words;
  for (const RecordKind& kind : RecordKinds()) words.push_back(kind.name);
  for (const TextDropKind& kind : TextDropKinds()) words.push_back(kind.name);
  words.push_back(kRalKindName);
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

Failure KindNamed(std::string_view word, FileKind& kind) {
  kind.record = FindRecordKind(word);
  kind.text = kind.record ? nullptr : FindTextDropKind(word);
  kind.ral = word == kRalKindName;
  if (kind.record || kind.text || kind.ral) return std::nullopt;
  return "no file kind '" + std::string(word) + "': the kinds are " + KindWords();
}

bool KindOfName(std::string_view path, FileKind& kind) {
  kind.record = KindOfFileName(path);
  kind.text = kind.record ? nullptr : TextDropKindOfFileName(path);
  kind.ral = !kind.record && !kind.text && IsRalFileName(path);
  return kind.record || kind.text || kind.ral;
}

// A file whose name tells nothing, by its size: exactly one record of a file of one
// record (EXITINFO.BBS saved under another name, as the demo's EXITINFO.BEFORE).
Failure KindOfContents(platform::FileCalls& calls, std::string_view path, FileKind& kind) {
  std::vector<std::uint8_t> bytes;
  const ReadLimits whole{0, kMostRecordFileBytes, kMostRecordFileBytes, ""};
  if (Failure failed = ReadFileOfKind(calls, std::string(path), whole, bytes)) return failed;
  for (const RecordKind& record : RecordKinds()) {
    if (!record.many && record.size == bytes.size()) {
      kind.record = &record;
      return std::nullopt;
    }
  }
  return "cannot tell the kind of " + std::string(path) + " from its name or its size (" +
         std::to_string(bytes.size()) + " bytes): give it after the file, one of " + KindWords();
}

// The kind given by name, or else the one the first file name that has one names, or
// else the first file's size.
Failure ChooseKind(platform::FileCalls& calls, Args paths, const std::string_view* given, FileKind& kind) {
  if (given) return KindNamed(*given, kind);
  for (std::string_view path : paths) {
    if (KindOfName(path, kind)) return std::nullopt;
  }
  return KindOfContents(calls, paths[0], kind);
}

// A drop file of lines, Name=Value a line.
int ShowTextDrop(const TextDropKind& kind, platform::FileCalls& calls, std::string_view path, std::ostream& out,
                 std::ostream& err) {
  std::vector<std::uint8_t> bytes;
  const ReadLimits limits{0, kMostOneRecordBytes, kMostOneRecordBytes, ""};
  if (Failure failed = ReadFileOfKind(calls, std::string(path), limits, bytes)) return Fail(err, *failed);
  const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (const std::string& line : ShowTextDropFile(kind, contents)) out << line << "\n";
  return kExitOk;
}

// A .RAL file, whole and checked: its bytes and its texts.
struct RalFile {
  std::vector<std::uint8_t> bytes;
  std::vector<RalText> texts;
};

Failure LoadRal(platform::FileCalls& calls, std::string_view path, RalFile& file) {
  const ReadLimits limits{0, kMostRalBytes, kMostRalBytes, ""};
  if (Failure failed = ReadFileOfKind(calls, std::string(path), limits, file.bytes)) return failed;
  return ReadRal(path, file.bytes, file.texts);
}

// N:COLOUR:TEXT a line, as "rafile ral" takes them.
int ShowRal(platform::FileCalls& calls, std::string_view path, std::ostream& out, std::ostream& err) {
  RalFile file;
  if (Failure failed = LoadRal(calls, path, file)) return Fail(err, *failed);
  for (const std::string& line : ShowRalTexts(file.texts)) out << line << "\n";
  return kExitOk;
}

int DiffRal(platform::FileCalls& calls, std::string_view a_path, std::string_view b_path, std::ostream& out,
            std::ostream& err) {
  RalFile a;
  RalFile b;
  if (Failure failed = LoadRal(calls, a_path, a)) return Fail(err, *failed);
  if (Failure failed = LoadRal(calls, b_path, b)) return Fail(err, *failed);
  const std::vector<std::string> lines = RalDifferences(a.texts, b.texts, a.bytes, b.bytes);
  for (const std::string& line : lines) out << line << "\n";
  return lines.empty() ? kExitOk : kExitDiffers;
}

// A file of one record is read as far as its record: later versions of the BBS write some
// longer (MODEM.RA of Remote Access 2.50 has 1287 bytes), and the fields rafile knows lie
// in the record. A file of several records is read whole, up to a size no such file of a
// BBS comes near.
ReadLimits LimitsOf(const RecordKind& kind) {
  if (kind.many) return {0, kMostRecordFileBytes, kMostRecordFileBytes, ""};
  return {kind.size, kMostOneRecordBytes, kind.size,
          "not one record of " + std::to_string(kind.size) + " bytes (" + std::string(kind.file) + ")"};
}

Failure Load(platform::FileCalls& calls, const RecordKind& kind, std::string_view path, RecordFile& file) {
  if (Failure failed = ReadFileOfKind(calls, std::string(path), LimitsOf(kind), file.bytes)) return failed;
  return SplitRecords(kind, path, file.bytes, file.records);
}

void DiffRecord(const RecordKind& kind, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                const std::string& where, std::ostream& out, bool& differs) {
  for (const std::string& line : RecordDifferences(kind, a, b)) {
    differs = true;
    out << where << line << "\n";
  }
}

std::string RecordPrefix(const RecordKind& kind, std::size_t index) {
  return kind.many ? "record " + std::to_string(index + 1) + ", " : "";
}

}  // namespace

int ShowCommand(Args args, platform::FileCalls& calls, std::ostream& out, std::ostream& err) {
  if (args.empty() || args.size() > 2) return Fail(err, "show needs a file and, unless its name tells, its kind");
  FileKind chosen;
  RecordFile file;
  const std::string_view* given = args.size() == 2 ? &args[1] : nullptr;
  if (Failure failed = ChooseKind(calls, args.first(1), given, chosen)) return Fail(err, *failed);
  if (chosen.text) return ShowTextDrop(*chosen.text, calls, args[0], out, err);
  if (chosen.ral) return ShowRal(calls, args[0], out, err);
  const RecordKind* kind = chosen.record;
  if (Failure failed = Load(calls, *kind, args[0], file)) return Fail(err, *failed);
  for (std::span<const std::uint8_t> record : file.records) {
    if (kind->many) out << kRecordSeparator << "\n";
    for (const ShownField& field : ShowRecord(*kind, record)) out << field.name << "=" << field.value << "\n";
  }
  return kExitOk;
}

int DiffCommand(Args args, platform::FileCalls& calls, std::ostream& out, std::ostream& err) {
  if (args.size() < 2 || args.size() > 3) {
    return Fail(err, "diff needs two files and, unless their names tell, the kind");
  }
  FileKind chosen;
  RecordFile a;
  RecordFile b;
  const std::string_view* given = args.size() == 3 ? &args[2] : nullptr;
  if (Failure failed = ChooseKind(calls, args.first(2), given, chosen)) return Fail(err, *failed);
  if (chosen.text) {
    return Fail(err, "diff compares record files; " + std::string(chosen.text->file) +
                         " is a file of lines: compare it with diff(1)");
  }
  if (chosen.ral) return DiffRal(calls, args[0], args[1], out, err);
  const RecordKind* kind = chosen.record;
  if (Failure failed = Load(calls, *kind, args[0], a)) return Fail(err, *failed);
  if (Failure failed = Load(calls, *kind, args[1], b)) return Fail(err, *failed);
  bool differs = false;
  std::size_t both = std::min(a.records.size(), b.records.size());
  for (std::size_t i = 0; i < both; ++i) {
    DiffRecord(*kind, a.records[i], b.records[i], RecordPrefix(*kind, i), out, differs);
  }
  for (std::size_t i = both; i < std::max(a.records.size(), b.records.size()); ++i) {
    differs = true;
    out << "record " << i + 1 << ": only in " << (i < a.records.size() ? args[0] : args[1]) << "\n";
  }
  return differs ? kExitDiffers : kExitOk;
}

}  // namespace rafile
