// The lines of a source as its writers add them: a sink that knows whether
// the last line is empty, so that a blank line parts what follows from what
// went before once and only once, and what every writer's lines share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/address.h"
#include "base/line_sink.h"
#include "base/text_format.h"

namespace p18dis {

class SourceLines {
 public:
  explicit SourceLines(LineSink& sink) : sink_(sink) {}

  void Add(std::string_view line) {
    sink_.AddLine(line);
    blank_ = line.empty();
    ++count_;
  }
  // Room for a line of at most `room` bytes, which End adds.
  char* Begin(std::size_t room) {
    start_ = sink_.BeginLine(room);
    return start_;
  }
  void End(char* end) {
    sink_.EndLine(end);
    blank_ = end == start_;
    ++count_;
  }
  // The lines added so far: the number of the line Begin starts, from 0.
  std::size_t Count() const { return count_; }
  // A blank line, unless the last line is one.
  void Part() {
    if (!blank_) Add("");
  }

 private:
  LineSink& sink_;
  char* start_ = nullptr;
  bool blank_ = false;
  std::size_t count_ = 0;
};

// `text` as comment lines of at most 80 characters, cut at spaces.
void AddComment(SourceLines& lines, std::string_view text);

// "007FFFh": an address as comments write it.
inline std::string AddressText(std::uint32_t address) { return HexText(static_cast<std::int32_t>(address), 6) + "h"; }

// "\tORG\tH'000800'": where the lines that follow place their bytes.
inline std::string Org(ByteAddress address) { return "\tORG\t" + QuotedHexText(address.Value(), 6); }

}  // namespace p18dis
