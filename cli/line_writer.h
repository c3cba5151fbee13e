// Listing lines written to a file descriptor through a large buffer, each
// followed by the chosen line terminator.
#pragma once

#include <string>
#include <string_view>

#include "base/line_sink.h"

namespace p18dis {

class LineWriter : public LineSink {
 public:
  // `name` names the destination in error messages; Flush raises
  // OutputError when the system refuses the lines.
  LineWriter(int descriptor, std::string name, std::string_view terminator);

 private:
  void Drain(std::string_view lines) override;

  int descriptor_;
  std::string name_;
};

// Writes all of `bytes` to `descriptor`, across short writes and interruptions.
void WriteAll(int descriptor, std::string_view bytes, const std::string& name);

}  // namespace p18dis
