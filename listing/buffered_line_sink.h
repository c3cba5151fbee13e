// A sink that gathers its lines, each followed by its terminator, in a
// buffer of its own and hands them on a buffer at a time. The lister writes
// lines straight into that buffer, so a line is built where it stays.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "listing/line_sink.h"

namespace p18dis {

class BufferedLineSink : public LineSink {
 public:
  // `terminator` is LF or CR LF.
  explicit BufferedLineSink(std::string_view terminator, std::size_t capacity = 64 * 1024);

  void Append(std::string_view line) final;

  // Room at which to write a line of at most `room` bytes; EndLine adds it.
  char* BeginLine(std::size_t room) {
    if (static_cast<std::size_t>(limit_ - next_) < room) MakeRoom(room);
    return next_;
  }
  // Adds the line written from BeginLine's room up to `end`.
  void EndLine(char* end) {
    std::memcpy(end, terminator_, sizeof terminator_);
    next_ = end + terminatorLength_;
  }

  // Hands on every line gathered so far.
  void Flush();

 protected:
  // Receives gathered lines, terminators included.
  virtual void Drain(std::string_view lines) = 0;

 private:
  void MakeRoom(std::size_t room);

  char terminator_[2];  // copied as two bytes whatever its length
  std::size_t terminatorLength_;
  std::vector<char> buffer_;
  char* next_;
  char* limit_;  // where the room for a line and its terminator ends
};

}  // namespace p18dis
