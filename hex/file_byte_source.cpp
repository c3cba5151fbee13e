#include "hex/file_byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/input_error.h"

namespace p18dis {
namespace {

// Refuses an open descriptor of a kind not taken, and closes it then.
void CheckKind(int descriptor) {
  struct stat status {};
  std::string refusal;
  if (::fstat(descriptor, &status) != 0) refusal = IoErrorMessage(errno);
  else if (S_ISDIR(status.st_mode)) refusal = kFolderMessage;
  else if (!S_ISREG(status.st_mode)) refusal = kNotRegularMessage;
  if (refusal.empty()) return;
  ::close(descriptor);
  throw InputError(refusal);
}

int OpenForReading(const std::string& fileName, FileKinds kinds) {
  // An empty name, or one the system would cut at an embedded NUL, names no file.
  if (fileName.empty() || fileName.find('\0') != std::string::npos) {
    throw InputError("Invalid filename");
  }
  // A FIFO opened without O_NONBLOCK waits for a writer; such files are refused after the open.
  const int nonBlocking = kinds == FileKinds::RegularOnly ? O_NONBLOCK : 0;
  int descriptor;
  do {
    descriptor = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | nonBlocking);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) throw InputError(OpenFailureMessage(errno));
  if (kinds == FileKinds::RegularOnly) {
    CheckKind(descriptor);
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  }
  return descriptor;
}

}  // namespace

FileByteSource::FileByteSource(const std::string& fileName, FileKinds kinds)
    : FileByteSource(OpenForReading(fileName, kinds), true) {}

FileByteSource FileByteSource::Borrow(int descriptor) { return FileByteSource(descriptor, false); }

FileByteSource::~FileByteSource() {
  if (owned_ && descriptor_ >= 0) ::close(descriptor_);
}

std::size_t FileByteSource::Read(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t count = ::read(descriptor_, buffer, capacity);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) throw InputError(IoErrorMessage(errno));
  }
}

void FileByteSource::Close() {
  const int descriptor = std::exchange(descriptor_, -1);
  // Linux releases the descriptor even when close reports an error, so it is never retried.
  if (owned_ && descriptor >= 0 && ::close(descriptor) != 0 && errno != EINTR) {
    throw InputError(IoErrorMessage(errno));
  }
}

}  // namespace p18dis
