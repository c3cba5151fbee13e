#include "hex/file_identity.h"

#include <sys/stat.h>

namespace p18dis {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

std::optional<FileIdentity> IdentityOf(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

bool IsSameFile(const std::string& first, const std::string& second) {
  const std::optional<FileIdentity> one = IdentityOf(first);
  return one && one == IdentityOf(second);
}

}  // namespace p18dis
