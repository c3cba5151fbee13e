// New contents for a regular file, written to a temporary file beside it
// and renamed over it only once complete, so a failure never leaves a
// half-written file behind; nor does an interrupt (SIGINT, SIGTERM, SIGHUP),
// which removes the temporary file before it ends the program.
#pragma once

#include <string>

namespace p18dis {

class ReplacingFile {
 public:
  // Creates the temporary file beside `path` (beside the file a symbolic
  // link points to); raises OutputError when that is not possible.
  explicit ReplacingFile(const std::string& path);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the temporary file unless Commit() succeeded.
  ~ReplacingFile();

  // Open for reading and writing.
  int Descriptor() const { return descriptor_; }
  // Makes the written contents the file at `path`.
  void Commit();

 private:
  std::string path_;
  std::string target_;
  std::string temporary_;
  int descriptor_ = -1;
};

}  // namespace p18dis
