#include "tools/rafile/cli.h"

#include <string>
#include <vector>

#include "norvel_version.h"
#include "tools/rafile/field_list.h"
#include "tools/rafile/file_write.h"
#include "tools/rafile/ral_file.h"
#include "tools/rafile/read_commands.h"
#include "tools/rafile/records.h"
#include "tools/rafile/text_files.h"

namespace rafile {
namespace {

using Args = std::span<const std::string_view>;

std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Failure WriteRecords(platform::FileCalls& calls, const RecordKind& kind, const std::string& path, Args values) {
  std::vector<std::uint8_t> file;
  if (Failure failed = BuildRecords(kind, values, file)) return failed;
  return WriteWholeFile(calls, path, AsText(file));
}

Failure WriteRal(platform::FileCalls& calls, const std::string& path, Args values) {
  std::vector<RalText> texts(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (Failure failed = ParseRalText(values[i], texts[i])) return failed;
  }
  std::vector<std::uint8_t> file;
  if (Failure failed = BuildRal(texts, file)) return failed;
  return WriteWholeFile(calls, path, AsText(file));
}

Failure WriteDorInfo(platform::FileCalls& calls, const std::string& path, Args values) {
  if (values.empty()) return "dorinfo needs the COM port: a number, or the whole fourth line";
  std::string file;
  if (Failure failed = BuildDorInfo(values[0], values.subspan(1), file)) return failed;
  return WriteWholeFile(calls, path, file);
}

Failure WritePageStat(platform::FileCalls& calls, const std::string& path, Args values) {
  if (values.size() != 1) return "pagestat needs exactly one value (1 hours, 2 not available, 3 available)";
  std::string file;
  if (Failure failed = BuildPageStat(values[0], file)) return failed;
  return WriteWholeFile(calls, path, file);
}

// Commands that write a file other than a record file.
struct TextCommand {
  std::string_view name;
  Failure (*write)(platform::FileCalls& calls, const std::string& path, Args values);
};
constexpr TextCommand kTextCommands[] = {
    {"ral", WriteRal},
    {"dorinfo", WriteDorInfo},
    {"pagestat", WritePageStat},
};

Failure ListFieldsOf(Args rest, std::ostream& out) {
  if (rest.size() != 1) return "fields needs one kind: exitinfo, config, modem, limits, useron, language or dorinfo";
  if (rest[0] == "dorinfo") {
    out << ListDorInfoLines();
    return std::nullopt;
  }
  const RecordKind* kind = FindRecordKind(rest[0]);
  if (!kind) return "no fields for '" + std::string(rest[0]) + "'";
  out << ListFields(*kind);
  return std::nullopt;
}

Failure WriteFile(platform::FileCalls& calls, std::string_view command, Args rest) {
  if (rest.empty()) return std::string(command) + " needs the output file";
  std::string path(rest[0]);
  if (const RecordKind* kind = FindRecordKind(command)) return WriteRecords(calls, *kind, path, rest.subspan(1));
  for (const TextCommand& text : kTextCommands) {
    if (text.name == command) return text.write(calls, path, rest.subspan(1));
  }
  return "unknown command '" + std::string(command) + "' (rafile --help lists them)";
}

}  // namespace

int RunRafile(Args args, std::ostream& out, std::ostream& err) {
  return RunRafile(args, platform::LinuxFileCalls(), out, err);
}

int RunRafile(Args args, platform::FileCalls& calls, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << UsageText();
    return kExitUsage;
  }
  std::string_view command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << UsageText();
    return kExitOk;
  }
  if (command == "--version") {
    out << "rafile " << norvel::kVersion << "\n";
    return kExitOk;
  }
  if (command == "show") return ShowCommand(args.subspan(1), calls, out, err);
  if (command == "diff") return DiffCommand(args.subspan(1), calls, out, err);
  Failure failed = command == "fields" ? ListFieldsOf(args.subspan(1), out) : WriteFile(calls, command, args.subspan(1));
  if (failed) {
    err << "rafile: " << *failed << "\n";
    return kExitUsage;
  }
  return kExitOk;
}

}  // namespace rafile
