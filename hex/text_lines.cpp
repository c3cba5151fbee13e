#include "hex/text_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace p18dis {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kEndOfText = '\x1A';

const char* Find(const char* begin, const char* end, char wanted) {
  return static_cast<const char*>(std::memchr(begin, wanted, static_cast<std::size_t>(end - begin)));
}

#if defined(__SSE2__)
constexpr std::size_t kBlock = sizeof(__m128i);

// The first CR or LF in [begin, end), or `end`: one scan for both, sixteen
// bytes at a time. It reads whole blocks, up to kBlock - 1 bytes beyond
// `end`, which the buffer holds as spare room.
const char* FindLineBreak(const char* begin, const char* end) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (const char* block = begin; block < end; block += kBlock) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const auto breaks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
    if (breaks != 0) return std::min(block + std::countr_zero(breaks), end);
  }
  return end;
}
#else
constexpr std::size_t kBlock = 0;

const char* FindLineBreak(const char* begin, const char* end) {
  return std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
}
#endif

}  // namespace

TextLines::TextLines(ByteSource& source, std::size_t keptLength)
    : source_(source), keptLength_(keptLength), buffer_(kBufferSize + kBlock) {
  held_.reserve(keptLength);
}

bool TextLines::Refill() {
  const std::size_t count = source_.Read(buffer_.data(), kBufferSize);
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
  if (!TakeWholeLine(line) && !CollectLine(line)) return false;
  ++number_;
  return true;
}

// The common line lies whole in the buffer and ends in LF or CR LF: it is
// handed out where it stands, without a copy.
bool TextLines::TakeWholeLine(std::string_view& line) {
  const char* begin = position_;
  const char* textEnd = FindLineBreak(begin, filled_);
  const char* lf = textEnd != filled_ && *textEnd == '\r' ? textEnd + 1 : textEnd;
  if (lf == filled_ || *lf != '\n' || (endOfText_ && endOfText_ < lf)) return false;
  position_ = lf + 1;
  line = std::string_view(begin, std::min(static_cast<std::size_t>(textEnd - begin), keptLength_));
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
