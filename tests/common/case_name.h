// A parameterised case's description as a test's name: "a read-only target"
// becomes "AReadOnlyTarget", so that ctest lists the case by what it is.
#pragma once

#include <cctype>
#include <string>

namespace testcase {

inline std::string nameOf(const char* what) {
  std::string name;
  bool upper = true;
  for (const char* c = what; *c; ++c) {
    const auto ch = static_cast<unsigned char>(*c);
    if (!std::isalnum(ch)) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
    upper = false;
  }
  return name;
}

}  // namespace testcase
