#include "hex/file_byte_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "hex/listing_error.h"

namespace p18dis {
namespace {

int OpenForReading(const std::string& fileName) {
  // An empty name, or one the system would cut at an embedded NUL, names no file.
  if (fileName.empty() || fileName.find('\0') != std::string::npos) {
    throw ListingError("Invalid filename");
  }
  int descriptor;
  do {
    descriptor = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) throw ListingError(OpenFailureMessage(errno));
  return descriptor;
}

}  // namespace

FileByteSource::FileByteSource(const std::string& fileName) : FileByteSource(OpenForReading(fileName), true) {}

FileByteSource FileByteSource::Borrow(int descriptor) { return FileByteSource(descriptor, false); }

FileByteSource::~FileByteSource() {
  if (owned_ && descriptor_ >= 0) ::close(descriptor_);
}

std::size_t FileByteSource::Read(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t count = ::read(descriptor_, buffer, capacity);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) throw ListingError(IoErrorMessage(errno));
  }
}

void FileByteSource::Close() {
  const int descriptor = std::exchange(descriptor_, -1);
  // Linux releases the descriptor even when close reports an error, so it is never retried.
  if (owned_ && descriptor >= 0 && ::close(descriptor) != 0 && errno != EINTR) {
    throw ListingError(IoErrorMessage(errno));
  }
}

}  // namespace p18dis
