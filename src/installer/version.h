#pragma once
// File versions as Odrel compares them: the integer pair (major, minor), so
// 1.70 is older than 2.60 and 2.10 newer than 2.6.

#include <compare>
#include <cstdint>

namespace installer {

struct Version {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  auto operator<=>(const Version&) const = default;
};

}  // namespace installer
