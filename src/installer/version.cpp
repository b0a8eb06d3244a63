/*
 * Reads the major and minor numbers a version text starts with and ignores what follows, so
 * "2.81.1117.0" gives 2.81, and "2" or "2." gives 2.0.
 */
#include "installer/version.h"

#include <limits>

namespace installer {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::uint32_t readNumber(std::string_view text, std::size_t& at) {
  std::uint32_t value = 0;
  constexpr std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
  for (; at < text.size() && isDigit(text[at]); ++at) {
    const std::uint32_t digit = static_cast<std::uint32_t>(text[at] - '0');
    // Tested before multiplying, so the value sticks at the maximum instead of wrapping: after
    // 429496729 a digit 5 still fits exactly, a 6 saturates.
    value = value > (top - digit) / 10 ? top : value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<Version> leadingVersion(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at >= text.size() || !isDigit(text[at])) return std::nullopt;
  Version version;
  version.major = readNumber(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    version.minor = readNumber(text, at);
  }
  return version;
}

}  // namespace installer
