// Listing lines written to a file descriptor through a large buffer, each
// followed by the chosen line terminator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listing/line_sink.h"

namespace p18dis {

class LineWriter : public LineSink {
 public:
  // `name` names the destination in error messages.
  LineWriter(int descriptor, std::string name, std::string_view terminator);

  void Append(std::string_view line) override;
  // Writes out whatever the buffer holds; raises OutputError when the system refuses.
  void Flush();

 private:
  void Write(std::string_view bytes);

  int descriptor_;
  std::string name_;
  std::string terminator_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

// Writes all of `bytes` to `descriptor`, across short writes and interruptions.
void WriteAll(int descriptor, std::string_view bytes, const std::string& name);

}  // namespace p18dis
