// A fixture for tests of the rafile command line: a scratch directory of the test's own
// and the command run in-process with its output and messages kept.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rafile/cli.h"

#include "tests/harness/file_text.h"

namespace rafile::testing {

class RafileRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own for every run of a case: cases run at once in processes of
    // their own, and the same case of other builds or checkouts may run meanwhile.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "rafile_";
    name.append(test->test_suite_name()).append("_").append(test->name());
    for (char& c : name) {
      if (c == '/') c = '_';  // parameterised cases are named Suite/Case/N
    }
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / (name + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << pattern << ": " << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  int Run(std::vector<std::string> args) {
    std::vector<std::string_view> views(args.begin(), args.end());
    out_.str("");
    err_.str("");
    return RunRafile(views, out_, err_);
  }
  std::string Path(std::string_view name) const { return (dir_ / name).string(); }
  std::string Contents(std::string_view name) const { return kovi::testing::FileText(dir_ / name); }

  std::filesystem::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

}  // namespace rafile::testing
