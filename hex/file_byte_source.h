// A file opened read-only as a byte source, closed on every path.
#pragma once

#include <string>

#include "hex/byte_source.h"

namespace p18dis {

// Which files a source opens: any that can be read, or regular files
// alone, refused at once (a FIFO would block the open until a writer comes).
enum class FileKinds { Any, RegularOnly };

class FileByteSource : public ByteSource {
 public:
  // Opens `fileName` for reading; raises InputError with the user's
  // message when it cannot, or when it is of a kind not taken.
  explicit FileByteSource(const std::string& fileName, FileKinds kinds = FileKinds::Any);
  // Reads a descriptor that is already open, such as standard input, and
  // leaves it open.
  static FileByteSource Borrow(int descriptor);
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;
  // Closes the file if Close() was not reached, as after a failure.
  ~FileByteSource() override;

  std::size_t Read(char* buffer, std::size_t capacity) override;
  // Closes the file and reports a failure to do so.
  void Close();

 private:
  FileByteSource(int descriptor, bool owned) : descriptor_(descriptor), owned_(owned) {}

  int descriptor_;
  bool owned_;
};

}  // namespace p18dis
