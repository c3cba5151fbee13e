// The labels p18dis writes, as rows of one table: what each kind starts
// with and what its digits count. The listing's labels count words
// (L_0018), as its lines do; the source's count bytes, as ORG, MPLAB and
// the data sheets do: C_0030 for code, T_0030 for data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/address.h"
#include "base/text_format.h"

namespace p18dis {

enum class LabelKind : std::uint8_t { Listing, Code, Data };

struct LabelSpelling {
  LabelKind kind;
  std::string_view prefix;
  bool countsBytes;  // else words
};

inline constexpr std::array kLabelSpellings = std::to_array<LabelSpelling>({
    {LabelKind::Listing, "L_", false},
    {LabelKind::Code, "C_", true},
    {LabelKind::Data, "T_", true},
});

constexpr const LabelSpelling& SpellingOf(LabelKind kind) { return kLabelSpellings[static_cast<std::size_t>(kind)]; }

inline constexpr std::string_view kListingLabelPrefix = SpellingOf(LabelKind::Listing).prefix;
// A label's digits: at least four, eight for a listing's target below 0 (taken as unsigned).
inline constexpr std::size_t kMostLabelDigits = 8;

inline char* WriteLabelDigits(char* out, std::uint32_t address) { return WriteHex(out, address, 4); }

// The listing's label of word `wordAddress`, taken as unsigned.
inline char* WriteListingLabel(char* out, std::uint32_t wordAddress) {
  return WriteLabelDigits(WriteText(out, kListingLabelPrefix), wordAddress);
}

// The source's labels of the item at `word`, by its byte address.
inline char* WriteCodeLabel(char* out, WordAddress word) {
  return WriteLabelDigits(WriteText(out, SpellingOf(LabelKind::Code).prefix), ByteAddressOf(word).Value());
}
inline char* WriteDataLabel(char* out, ByteAddress byte) {
  return WriteLabelDigits(WriteText(out, SpellingOf(LabelKind::Data).prefix), byte.Value());
}
inline char* WriteDataLabel(char* out, WordAddress word) { return WriteDataLabel(out, ByteAddressOf(word)); }

}  // namespace p18dis
