#pragma once
// Versions as the installer checks compare them: the integer pair (major,
// minor), so 1.70 is older than 2.60 and 2.10 newer than 2.6.

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace installer {

struct Version {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  auto operator<=>(const Version&) const = default;
};

// Reads the leading "major.minor" of a version text ("2.81.1117.0" is 2.81),
// skipping leading blanks; the minor is 0 when no digits follow a dot, and
// each number stops growing at its largest value. None when the text does not
// begin with a digit.
std::optional<Version> leadingVersion(std::string_view text);

}  // namespace installer
