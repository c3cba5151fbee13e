#include "cli/line_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "cli/output_error.h"

namespace p18dis {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

}  // namespace

void WriteAll(int descriptor, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowOutputError("cannot write " + name, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

LineWriter::LineWriter(int descriptor, std::string name, std::string_view terminator)
    : descriptor_(descriptor), name_(std::move(name)), terminator_(terminator), buffer_(kBufferSize) {}

void LineWriter::Append(std::string_view line) {
  Write(line);
  Write(terminator_);
}

void LineWriter::Write(std::string_view bytes) {
  if (bytes.size() > buffer_.size() - used_) {
    Flush();
    if (bytes.size() > buffer_.size()) return WriteAll(descriptor_, bytes, name_);
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void LineWriter::Flush() {
  const std::string_view pending(buffer_.data(), used_);
  used_ = 0;
  WriteAll(descriptor_, pending, name_);
}

}  // namespace p18dis
