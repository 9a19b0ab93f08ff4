// Names for the cases of parameterised tests whose tables give none: the case's number
// and a label made from its key text, letters and digits only. Test runners build their
// test names from these, and a raw path or dump (backslashes, semicolons, bytes) would
// garble or merge them.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace kovi::testing {

// Letters and digits kept, each run of other characters one '_', at most 40 characters.
inline std::string CaseLabel(std::string_view text) {
  std::string label;
  for (char c : text) {
    if (label.size() >= 40) break;
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      label += c;
    } else if (label.empty() || label.back() != '_') {
      label += '_';
    }
  }
  return label;
}

// The name generator: "3_C_RA_NODE1" for case 3 whose parameter prints as C:\RA\NODE1.
struct NumberedCaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return std::to_string(info.index) + "_" + CaseLabel(::testing::PrintToString(info.param));
  }
};

}  // namespace kovi::testing
