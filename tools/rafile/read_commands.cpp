#include "tools/rafile/read_commands.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rafile/cli.h"
#include "tools/rafile/file_read.h"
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

// The kind given by name, or else the one the first file name that has one names.
Failure ChooseKind(Args paths, const std::string_view* given, const RecordKind*& kind) {
  if (given) {
    kind = FindRecordKind(*given);
    if (!kind) {
      return "no record file kind '" + std::string(*given) + "' (exitinfo, config, modem, limits, useron or language)";
    }
    return std::nullopt;
  }
  for (std::string_view path : paths) {
    if ((kind = KindOfFileName(path))) return std::nullopt;
  }
  return "cannot tell the kind of " + std::string(paths[0]) + " from its name: give it (rafile --help)";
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
  const RecordKind* kind = nullptr;
  RecordFile file;
  const std::string_view* given = args.size() == 2 ? &args[1] : nullptr;
  if (Failure failed = ChooseKind(args.first(1), given, kind)) return Fail(err, *failed);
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
  const RecordKind* kind = nullptr;
  RecordFile a;
  RecordFile b;
  const std::string_view* given = args.size() == 3 ? &args[2] : nullptr;
  if (Failure failed = ChooseKind(args.first(2), given, kind)) return Fail(err, *failed);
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
