// The headers nearly every test file parses: GoogleTest, the standard headers the tests
// use most, and the session harness. The build compiles them once, as the precompiled
// header every test program shares, instead of once per test file. Each test file still
// includes what it uses itself; this list only decides what is parsed ahead.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/harness/bbs_on_disk.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/case_names.h"
#include "tests/harness/door_session.h"
#include "tests/harness/file_text.h"
