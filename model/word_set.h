// A set of word addresses of program memory, a bit each: asked of nearly
// every item, so kept plain.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/address.h"

namespace p18dis {

class WordSet {
 public:
  WordSet() : bits_(kProgramWordsEnd.Value() / 64) {}

  bool Contains(WordAddress word) const { return (bits_[word.Value() / 64] >> (word.Value() % 64) & 1) != 0; }
  // Whether the set holds the word that a decoded target names; a target
  // outside program memory it never holds.
  bool ContainsTarget(std::int64_t target) const {
    const std::optional<WordAddress> word = ProgramWord(target);
    return word && Contains(*word);
  }
  void Insert(WordAddress word) { bits_[word.Value() / 64] |= std::uint64_t{1} << (word.Value() % 64); }
  void Clear() { std::fill(bits_.begin(), bits_.end(), 0); }

 private:
  std::vector<std::uint64_t> bits_;
};

}  // namespace p18dis
