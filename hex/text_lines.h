// Splits a byte source into text lines: LF or CR LF ends a line, any other
// CR is dropped, Ctrl-Z ends the text, and a last line needs no terminator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/input_error.h"
#include "hex/byte_source.h"

namespace p18dis {

class TextLines {
 public:
  // Lines are handed out cut to their first `keptLength` characters; the
  // rest of a long line is skipped as it streams by, so memory stays flat
  // however long a line is.
  TextLines(ByteSource& source, std::size_t keptLength);

  // The next line, valid until the next call; false at the end of the text.
  bool Next(std::string_view& line);
  // The number of the line Next gave last, counted from 1.
  std::size_t Number() const { return number_; }

 private:
  bool Refill();
  bool TakeWholeLine(std::string_view& line);
  bool CollectLine(std::string_view& line);
  void Keep(const char* begin, const char* end);

  ByteSource& source_;
  std::size_t keptLength_;
  std::vector<char> buffer_;
  const char* position_ = nullptr;
  const char* filled_ = nullptr;
  const char* endOfText_ = nullptr;  // the first Ctrl-Z of the buffer, if any
  std::string held_;                 // a line whose text spans buffer fills or holds stray CRs
  bool ended_ = false;
  std::size_t number_ = 0;
};

// Calls `take(line, number)` for each line of the text, cut to `keptLength`
// characters, with its number counted from 1, until `take` returns false.
// A InputError that `take` raises without a line of its own gains the
// number of the line it was taking. Always inlined: the state of a caller
// that reads a line in a few instructions then stays in registers.
template <typename Take>
[[gnu::always_inline]] inline void ForEachLine(ByteSource& source, std::size_t keptLength, Take take) {
  TextLines lines(source, keptLength);
  std::string_view line;
  while (lines.Next(line)) {
    try {
      if (!take(line, lines.Number())) return;
    } catch (const InputError& failure) {
      if (failure.line() != 0) throw;
      throw InputError(failure.message(), lines.Number());
    }
  }
}

}  // namespace p18dis
