// Whatever receives the finished lines of a form, in order. A line is built in
// place, in the sink's own buffer, and followed there by the sink's line
// terminator; the sink hands its lines on a buffer at a time.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace p18dis {

class LineSink {
 public:
  // `terminator` is LF or CR LF.
  explicit LineSink(std::string_view terminator, std::size_t capacity = 64 * 1024);
  virtual ~LineSink() = default;
  LineSink(const LineSink&) = delete;
  LineSink& operator=(const LineSink&) = delete;

  // Room at which to write a line of at most `room` bytes; EndLine adds it.
  char* BeginLine(std::size_t room) {
    // A line that ended right at the limit leaves its terminator, and next_, beyond it.
    if (limit_ - next_ < static_cast<std::ptrdiff_t>(room)) MakeRoom(room);
    return next_;
  }
  // Adds the line written from BeginLine's room up to `end`.
  void EndLine(char* end) {
    std::memcpy(end, terminator_, sizeof terminator_);
    next_ = end + terminatorLength_;
  }

  // Adds `line`, written whole.
  void AddLine(std::string_view line) {
    char* out = BeginLine(line.size());
    std::memcpy(out, line.data(), line.size());
    EndLine(out + line.size());
  }

  // Hands on every line added so far. Lines reach their destination only
  // here, or when the buffer is full.
  void Flush();

 protected:
  // Receives added lines, each followed by the terminator.
  virtual void Drain(std::string_view lines) = 0;

 private:
  void MakeRoom(std::size_t room);

  char terminator_[2];  // copied as two bytes whatever its length
  std::size_t terminatorLength_;
  std::vector<char> buffer_;
  char* next_;
  char* limit_;  // where the room for a line and its terminator ends
};

// Keeps the lines in memory as one text, each followed by the terminator.
class TextSink : public LineSink {
 public:
  explicit TextSink(std::string_view terminator = "\n", std::size_t capacity = 64 * 1024)
      : LineSink(terminator, capacity) {}

  // Every line added so far; the sink is left empty.
  std::string Take() {
    Flush();
    return std::move(text_);
  }

 private:
  void Drain(std::string_view lines) override { text_ += lines; }

  std::string text_;
};

}  // namespace p18dis
