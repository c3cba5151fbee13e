// The labels the source writes: the reader's name for an address where the
// notes give one, else the label p18dis makes for it.
#pragma once

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "base/labels.h"
#include "base/text_format.h"
#include "model/program.h"

namespace p18dis {

inline char* WriteCodeLabel(char* out, const Program& program, WordAddress word) {
  if (const std::string* name = program.NameAt(ByteAddressOf(word))) return WriteText(out, *name);
  return WriteCodeLabel(out, word);
}

inline char* WriteDataLabel(char* out, const Program& program, ByteAddress byte) {
  if (const std::string* name = program.NameAt(byte)) return WriteText(out, *name);
  return WriteDataLabel(out, byte);
}

inline char* WriteDataLabel(char* out, const Program& program, WordAddress word) {
  return WriteDataLabel(out, program, ByteAddressOf(word));
}

// The byte address that `label`, as the source spells it, stands for: the
// reader's name of an address, or a label p18dis makes (C_ or T_ and the
// address in hex, at an odd byte too); none for a word that is neither.
inline std::optional<ByteAddress> AddressOfLabel(const Program& program, std::string_view label) {
  for (const NameNote& name : program.notes.names) {
    if (name.name == label) return name.at;
  }
  for (const LabelSpelling& spelling : kLabelSpellings) {
    if (!spelling.countsBytes || !label.starts_with(spelling.prefix)) continue;
    const std::string_view digits = label.substr(spelling.prefix.size());
    std::uint32_t address = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), address, 16);
    const bool upper = std::ranges::none_of(digits, [](char c) { return c >= 'a' && c <= 'f'; });
    if (error == std::errc() && end == digits.data() + digits.size() && digits.size() >= 4 &&
        digits.size() <= kMostLabelDigits && upper) {
      return ByteAddress(address);
    }
  }
  return std::nullopt;
}

}  // namespace p18dis
