// rafile: writes Remote Access files (drop files, system files, language files) from
// named values, for tests and for the sample BBS of the demo.
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/rafile/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return rafile::RunRafile(args, std::cout, std::cerr);
}
