// The labels of the source, which name the byte address they stand at, as
// ORG, MPLAB and the data sheets count: C_0030 for code, T_0030 for data.
// They cannot be taken for the listing's labels of word addresses (L_0018).
#pragma once

#include <string_view>

#include "decoder/text_format.h"
#include "model/address.h"

namespace p18dis {

inline constexpr std::string_view kCodeLabelPrefix = "C_";
inline constexpr std::string_view kDataLabelPrefix = "T_";

inline char* WriteCodeLabel(char* out, WordAddress word) {
  return WriteHex(WriteText(out, kCodeLabelPrefix), ByteAddressOf(word).Value(), 4);
}
inline char* WriteDataLabel(char* out, WordAddress word) {
  return WriteHex(WriteText(out, kDataLabelPrefix), ByteAddressOf(word).Value(), 4);
}

}  // namespace p18dis
