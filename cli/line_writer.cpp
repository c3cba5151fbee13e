/*
 * Passes the lines given to Drain on to a descriptor, looping until the system has taken every
 * byte or reports an error.
 */
#include "cli/line_writer.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "cli/output_error.h"

namespace p18dis {

void WriteAll(int descriptor, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowOutputError("cannot write " + name, errno);
    }
    // When write takes 3 of 10 bytes, the next round starts at the remaining 7.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

LineWriter::LineWriter(int descriptor, std::string name, std::string_view terminator)
    : LineSink(terminator), descriptor_(descriptor), name_(std::move(name)) {}

void LineWriter::Drain(std::string_view lines) { WriteAll(descriptor_, lines, name_); }

}  // namespace p18dis
