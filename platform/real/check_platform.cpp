/*
 * Gives the file services and GetEnv one shared environment lookup, so both see the same
 * variables.
 */
#include "platform/real/check_platform.h"

#include <cstdlib>

namespace platform {
namespace {

std::optional<std::string> EnvValue(std::string_view name) {
  // The copy supplies the terminating zero getenv needs, which a string_view may lack.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

CheckPlatform::CheckPlatform(std::string cwd, std::string program_path)
    : files_(std::move(cwd), EnvValue), program_path_(std::move(program_path)) {}

std::optional<std::string> CheckPlatform::GetEnv(std::string_view name) { return EnvValue(name); }

}  // namespace platform
