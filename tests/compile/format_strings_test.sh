#!/bin/bash
# A format string kovi::Format cannot fill is refused when the door is compiled: each bad
# one below fails to compile with the check's message, and the same file with a good
# format string compiles (so the failures are the check's, not a broken snippet).
# Usage: format_strings_test.sh CXX INCLUDE_DIR
set -u
cxx=$1
include=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

compile() {  # the call, e.g. Format("{}", 1)
  printf '#include <kovi/format.h>\n#include <string>\nstd::string f() { return kovi::%s; }\n' "$1" >"$work/t.cpp"
  "$cxx" -std=c++20 -fsyntax-only -I"$include" "$work/t.cpp" >"$work/out" 2>&1
}

failures=0
good=('Format("{} {:>5} {:05} {{}}", "a", 1, 2)' 'Format("{:*^9}", std::string("x"))' 'Format("none")')
for call in "${good[@]}"; do
  if ! compile "$call"; then
    echo "FAIL: does not compile: $call"; cat "$work/out"; failures=$((failures + 1))
  fi
done

bad=('Format("{}")'                # more fields than values
     'Format("x", 1)'              # fewer fields than values
     'Format("{", 1)'              # a brace without its end
     'Format("}", 1)'              # an end alone
     'Format("{0}", 1)'            # a position
     'Format("{:.2}", 1)'          # a precision
     'Format("{:x}", 1)'           # a type letter
     'Format("{:256}", 1)'         # too wide
     'Format("{:05}", "ab")'       # zeros for a text
     'Format("{:<05}", 1)'         # zeros and an alignment
     'Format("{:{^5}", 1)')        # a brace as the fill
for call in "${bad[@]}"; do
  if compile "$call"; then
    echo "FAIL: compiles: $call"; failures=$((failures + 1))
  elif ! grep -q FormatStringIsWrong "$work/out"; then
    echo "FAIL: refused for another reason: $call"; cat "$work/out"; failures=$((failures + 1))
  fi
done

# A value of a kind Format does not show.
if compile 'Format("{}", 1.5)'; then
  echo "FAIL: a double compiles"; failures=$((failures + 1))
elif ! grep -q "shows texts, char, bool and integers only" "$work/out"; then
  echo "FAIL: a double is refused for another reason"; cat "$work/out"; failures=$((failures + 1))
fi

exit $((failures != 0))
