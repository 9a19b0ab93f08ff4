// rafile: writes Remote Access files (drop files, system files, language files) from
// named values, for tests and for the sample BBS of the demo.
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/rafile/cli.h"

int main(int argc, char** argv) {
  // Every step reports its own failures; this is the last guard, so that nothing the
  // library throws (memory running out, say) ends the program without a word.
  try {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return rafile::RunRafile(args, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "rafile: " << error.what() << "\n";
    return rafile::kExitUsage;
  }
}
