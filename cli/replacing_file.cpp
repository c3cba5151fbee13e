#include "cli/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "cli/interrupt_cleanup.h"
#include "cli/output_error.h"

namespace p18dis {
namespace {

// The file that will finally be replaced: a symbolic link stays and its target is rewritten.
std::string ResolvedTarget(const std::string& path) {
  std::error_code error;
  const auto resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

// What the replacement's permissions should be: those of the file it
// replaces, or those a newly created file would get.
mode_t ReplacementMode(const std::string& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) return status.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path) : path_(path), target_(ResolvedTarget(path)) {
  const std::filesystem::path target(target_);
  temporary_ = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const InterruptsHeld held;
  descriptor_ = ::mkstemp(temporary_.data());
  if (descriptor_ < 0) {
    temporary_.clear();
    ThrowOutputError("cannot create \"" + path_ + "\"", errno);
  }
  RemoveOnInterrupt(temporary_.c_str());
  ::fchmod(descriptor_, ReplacementMode(target_));
}

ReplacingFile::~ReplacingFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (temporary_.empty()) return;
  const InterruptsHeld held;
  ::unlink(temporary_.c_str());
  ForgetInterruptCleanup();
}

void ReplacingFile::Commit() {
  const std::string name = "\"" + path_ + "\"";
  if (::fsync(descriptor_) != 0) ThrowOutputError("cannot write " + name, errno);
  if (::close(std::exchange(descriptor_, -1)) != 0) ThrowOutputError("cannot write " + name, errno);
  const InterruptsHeld held;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowOutputError("cannot replace " + name, errno);
  ForgetInterruptCleanup();
  temporary_.clear();
}

}  // namespace p18dis
