// Whatever receives finished listing lines, one at a time, in order.
#pragma once

#include <string_view>

namespace p18dis {

class LineSink {
 public:
  virtual ~LineSink() = default;
  // Appends one line at the end; `line` holds no line terminator and is
  // valid only during the call.
  virtual void Append(std::string_view line) = 0;
};

}  // namespace p18dis
