/*
 * Hands buffered lines to Drain when flushed or out of room, and enlarges the buffer only for a
 * line longer than its whole capacity.
 */
#include "base/line_sink.h"

namespace p18dis {

// Two bytes past limit_ let EndLine copy both terminator bytes after a line that fills its room,
// even when only LF counts.
LineSink::LineSink(std::string_view terminator, std::size_t capacity)
    : terminator_{terminator[0], terminator.size() > 1 ? terminator[1] : '\0'},
      terminatorLength_(terminator.size()),
      buffer_(capacity + sizeof terminator_),
      next_(buffer_.data()),
      limit_(buffer_.data() + capacity) {}

void LineSink::Flush() {
  const std::string_view lines(buffer_.data(), static_cast<std::size_t>(next_ - buffer_.data()));
  // Emptied first: lines a failing Drain could not take are not offered twice.
  next_ = buffer_.data();
  if (!lines.empty()) Drain(lines);
}

void LineSink::MakeRoom(std::size_t room) {
  Flush();
  if (limit_ - next_ < static_cast<std::ptrdiff_t>(room)) {
    buffer_.resize(room + sizeof terminator_);
    next_ = buffer_.data();
    limit_ = buffer_.data() + room;
  }
}

}  // namespace p18dis
