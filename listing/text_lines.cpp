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
  if (ended_) return false;
  held_.clear();
  bool started = false;  // a byte of this line, or its terminator, has been read
  for (;;) {
    if (position_ == filled_ && !Refill()) {
      ended_ = true;
      line = held_;
      return started;
    }
    const char* begin = position_;
    const char* lf = Find(begin, filled_, '\n');
    const char* textEnd = lf ? lf : filled_;
    if (endOfText_ && endOfText_ < textEnd) {
      ended_ = true;
      Keep(begin, endOfText_);
      line = held_;
      return started || endOfText_ != begin;
    }
    const bool continued = started;
    started = true;
    if (!lf) {
      Keep(begin, filled_);
      position_ = filled_;
      continue;
    }
    position_ = lf + 1;
    // The common line lies whole in the buffer with at most a CR before its
    // LF: hand it out where it stands.
    const char* cr = Find(begin, lf, '\r');
    if (!continued && (!cr || cr == lf - 1)) {
      const auto length = static_cast<std::size_t>((cr ? cr : lf) - begin);
      line = std::string_view(begin, std::min(length, keptLength_));
      return true;
    }
    Keep(begin, lf);
    line = held_;
    return true;
  }
}

}  // namespace p18dis
