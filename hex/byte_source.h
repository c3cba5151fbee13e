// Where the text of a listing comes from: a file, standard input or memory.
#pragma once

#include <cstddef>
#include <string_view>

namespace p18dis {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `capacity` bytes of `buffer` and returns how many; 0 only at
  // the end. Raises InputError when reading fails.
  virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
};

// Bytes already in memory; they must outlive the source.
class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes) : rest_(bytes) {}
  std::size_t Read(char* buffer, std::size_t capacity) override;

 private:
  std::string_view rest_;
};

}  // namespace p18dis
