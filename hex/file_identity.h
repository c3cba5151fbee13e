// Which file a name or an open descriptor stands for: its device and inode,
// the same through every symbolic link and hard link.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace p18dis {

struct FileIdentity {
  dev_t device;
  ino_t inode;

  bool operator==(const FileIdentity&) const = default;
};

// The file `path` names, following links; none when there is no such file.
std::optional<FileIdentity> IdentityOf(const std::string& path);
// The file open as `descriptor`; none when it cannot be asked.
std::optional<FileIdentity> IdentityOf(int descriptor);

// Whether both names name one file that exists.
bool IsSameFile(const std::string& first, const std::string& second);

}  // namespace p18dis
