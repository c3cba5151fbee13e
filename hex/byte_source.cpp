#include "hex/byte_source.h"

#include <algorithm>

namespace p18dis {

std::size_t MemoryByteSource::Read(char* buffer, std::size_t capacity) {
  const std::size_t count = std::min(capacity, rest_.size());
  std::copy_n(rest_.data(), count, buffer);
  rest_.remove_prefix(count);
  return count;
}

}  // namespace p18dis
