// Byte and word addresses of PIC18 memory as types of their own, so that
// one cannot be passed for the other: the HEX file, ORG and the data
// sheets count bytes, the decoder and program memory's items count words.
// Every conversion between them is here.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace p18dis {

template <typename Unit>
class Address {
 public:
  constexpr Address() = default;
  constexpr explicit Address(std::uint32_t value) : value_(value) {}

  constexpr std::uint32_t Value() const { return value_; }
  constexpr auto operator<=>(const Address&) const = default;

  // `count` units further on, or back.
  constexpr Address operator+(std::uint32_t count) const { return Address(value_ + count); }
  constexpr Address operator-(std::uint32_t count) const { return Address(value_ - count); }
  constexpr Address& operator+=(std::uint32_t count) {
    value_ += count;
    return *this;
  }
  // How many units `from` lies before this address.
  constexpr std::uint32_t operator-(Address from) const { return value_ - from.value_; }

 private:
  std::uint32_t value_ = 0;
};

using ByteAddress = Address<struct ByteUnit>;
using WordAddress = Address<struct WordUnit>;

// A word of program memory holds two bytes, the low one first.
inline constexpr std::uint32_t kBytesPerWord = 2;

// The address of a word's first byte (its low byte).
constexpr ByteAddress ByteAddressOf(WordAddress word) { return ByteAddress(kBytesPerWord * word.Value()); }
// The word that holds `byte`.
constexpr WordAddress WordAddressOf(ByteAddress byte) { return WordAddress(byte.Value() / kBytesPerWord); }
// Whether `byte` is a word's first byte.
constexpr bool StartsWord(ByteAddress byte) { return byte.Value() % kBytesPerWord == 0; }
// The first and the last byte of the word that holds `byte`.
constexpr ByteAddress WordStart(ByteAddress byte) { return ByteAddressOf(WordAddressOf(byte)); }
constexpr ByteAddress WordLast(ByteAddress byte) { return WordStart(byte) + (kBytesPerWord - 1); }

// How many bytes `words` words take, or how far apart in bytes two words
// `words` apart stand (a signed count for a branch that goes back).
template <typename Count>
constexpr Count BytesOfWords(Count words) {
  return static_cast<Count>(kBytesPerWord * words);
}
// How many words `bytes` bytes fill, a word begun counting whole.
constexpr std::uint32_t WordsOfBytes(std::uint32_t bytes) { return (bytes + kBytesPerWord - 1) / kBytesPerWord; }

// Program memory ends here: byte addresses from 200000h on hold the ID
// locations, the configuration and the rest.
inline constexpr ByteAddress kProgramMemoryEnd{0x200000};
// Word addresses of program memory run below this.
inline constexpr WordAddress kProgramWordsEnd = WordAddressOf(kProgramMemoryEnd);

// The word of program memory that a decoded target names, which a relative
// branch may put below 0 or past the end.
constexpr std::optional<WordAddress> ProgramWord(std::int64_t target) {
  if (target < 0 || target >= kProgramWordsEnd.Value()) return std::nullopt;
  return WordAddress(static_cast<std::uint32_t>(target));
}

}  // namespace p18dis
