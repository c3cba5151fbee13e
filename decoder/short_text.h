// A text short enough to be copied as one fixed-size block, as the hot
// paths of the writers copy texts they keep: whatever the block holds
// beyond the text lands in the writer's spare room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace p18dis {

struct ShortText {
  static constexpr std::size_t kCapacity = 31;
  char text[kCapacity];
  std::uint8_t length;

  static constexpr bool Fits(std::string_view source) { return source.size() <= kCapacity; }
  static ShortText Of(std::string_view source) {
    if (!Fits(source)) throw std::logic_error("text too long for a fixed-size copy");
    ShortText text{};
    std::memcpy(text.text, source.data(), source.size());
    text.length = static_cast<std::uint8_t>(source.size());
    return text;
  }
  // Needs room for the whole block at `out`.
  char* WriteTo(char* out) const {
    std::memcpy(out, this, sizeof *this);
    return out + length;
  }
};
static_assert(sizeof(ShortText) == 32);

}  // namespace p18dis
