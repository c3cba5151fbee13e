#include "listing/text_lines.h"

#include <algorithm>
#include <cstring>

namespace p18dis {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kEndOfText = '\x1A';

const char* Find(const char* begin, const char* end, char wanted) {
  return static_cast<const char*>(std::memchr(begin, wanted, static_cast<std::size_t>(end - begin)));
}

}  // namespace

TextLines::TextLines(ByteSource& source, std::size_t keptLength)
    : source_(source), keptLength_(keptLength), buffer_(kBufferSize) {
  held_.reserve(keptLength);
}

bool TextLines::Refill() {
  const std::size_t count = source_.Read(buffer_.data(), buffer_.size());
  position_ = buffer_.data();
  filled_ = position_ + count;
  // One search per fill instead of one per line: the text ends at the first Ctrl-Z.
  endOfText_ = Find(position_, filled_, kEndOfText);
  return count != 0;
}

// Adds the text of [begin, end) to the held line, without CRs and not beyond the kept length.
void TextLines::Keep(const char* begin, const char* end) {
  while (begin != end && held_.size() < keptLength_) {
    const char* cr = Find(begin, end, '\r');
    const char* pieceEnd = cr ? cr : end;
    const auto room = keptLength_ - held_.size();
    held_.append(begin, std::min(room, static_cast<std::size_t>(pieceEnd - begin)));
    begin = cr ? cr + 1 : end;
  }
}

bool TextLines::Next(std::string_view& line) {
  if (ended_ || (position_ == filled_ && !Refill())) {
    ended_ = true;
    return false;
  }
  return TakeWholeLine(line) || CollectLine(line);
}

// The common line lies whole in the buffer with at most a CR before its LF:
// it is handed out where it stands, without a copy.
bool TextLines::TakeWholeLine(std::string_view& line) {
  const char* begin = position_;
  const char* lf = Find(begin, filled_, '\n');
  if (!lf || (endOfText_ && endOfText_ < lf)) return false;
  const char* cr = Find(begin, lf, '\r');
  if (cr && cr != lf - 1) return false;
  position_ = lf + 1;
  line = std::string_view(begin, std::min(static_cast<std::size_t>((cr ? cr : lf) - begin), keptLength_));
  return true;
}

// Any other line is collected in held_: one that spans reads, holds stray
// CRs or ends the text.
bool TextLines::CollectLine(std::string_view& line) {
  held_.clear();
  bool started = false;  // a byte of this line has been read
  for (;;) {
    // The end of the input ends the last line, which needs no terminator.
    if (position_ == filled_ && !Refill()) {
      ended_ = true;
      line = held_;
      return started;
    }
    const char* begin = position_;
    const char* lf = Find(begin, filled_, '\n');
    const char* textEnd = lf ? lf : filled_;
    // Ctrl-Z ends the text, and with it this line; at a line's start, it leaves no line.
    if (endOfText_ && endOfText_ < textEnd) {
      ended_ = true;
      Keep(begin, endOfText_);
      line = held_;
      return started || endOfText_ != begin;
    }
    started = true;
    Keep(begin, textEnd);
    position_ = lf ? lf + 1 : filled_;
    if (lf) {
      line = held_;
      return true;
    }
  }
}

}  // namespace p18dis
