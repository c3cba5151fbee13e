// A set of word addresses of program memory, a bit each over the range the
// program's items span: asked of nearly every item, so kept plain, and no
// larger than the program.
#pragma once

#include <cstdint>
#include <vector>

#include "base/address.h"

namespace p18dis {

class WordSet {
 public:
  WordSet() = default;
  // The set of words from `first` up to `end` (not included), empty.
  WordSet(WordAddress first, WordAddress end) : first_(first), end_(end), bits_((end - first + 63) / 64) {}

  bool Contains(WordAddress word) const {
    if (word < first_ || word >= end_) return false;
    const std::uint32_t bit = word - first_;
    return (bits_[bit / 64] >> (bit % 64) & 1) != 0;
  }
  // Whether the set holds the word that a decoded target names; a target
  // outside program memory it never holds.
  bool ContainsTarget(std::int64_t target) const {
    const std::optional<WordAddress> word = ProgramWord(target);
    return word && Contains(*word);
  }
  // Puts `word`, which must lie in the set's range, in the set.
  void Insert(WordAddress word) {
    const std::uint32_t bit = word - first_;
    bits_.at(bit / 64) |= std::uint64_t{1} << (bit % 64);
  }

 private:
  WordAddress first_;
  WordAddress end_;
  std::vector<std::uint64_t> bits_;
};

}  // namespace p18dis
