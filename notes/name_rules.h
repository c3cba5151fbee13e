// What a name a note gives may be: an assembler identifier that gpasm
// takes as a label of its own, clashing with nothing the source or the
// part already spells so, nor with the labels p18dis makes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "parts/part.h"

namespace p18dis {

class NameRules {
 public:
  explicit NameRules(const Part& part);

  // Why `name` cannot name an address, or nothing when it can.
  std::optional<std::string> Refusal(std::string_view name) const;

 private:
  // Every word taken, in upper case, as gpasm reads words, and what it is.
  std::unordered_map<std::string, std::string> taken_;
};

}  // namespace p18dis
