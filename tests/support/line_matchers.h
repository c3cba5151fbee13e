// Matchers for the lines of a written form, which say on a failure what
// they compared: the line wanted, and the line that comes nearest to it.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

namespace p18dis::testing {

// The line of `lines` that shares the longest start with `wanted`.
inline std::string NearestLine(const std::vector<std::string>& lines, const std::string& wanted) {
  std::string nearest;
  std::size_t longest = 0;
  for (const std::string& line : lines) {
    const auto shared = static_cast<std::size_t>(
        std::mismatch(line.begin(), line.end(), wanted.begin(), wanted.end()).first - line.begin());
    if (shared > longest || nearest.empty()) {
      longest = shared;
      nearest = line;
    }
  }
  return nearest;
}

// Lines among which `wanted` stands whole.
MATCHER_P(HasLine, wanted, "hold the line " + ::testing::PrintToString(std::string(wanted))) {
  const std::string line(wanted);
  if (std::find(arg.begin(), arg.end(), line) != arg.end()) return true;
  *result_listener << "which do not; the nearest is " << ::testing::PrintToString(NearestLine(arg, line));
  return false;
}

}  // namespace p18dis::testing
