// Number-to-text helpers shared by every part of the listing.
#pragma once

#include <cstdint>
#include <string>

namespace p18dis {

// Upper-case hexadecimal text of `value` taken as unsigned 32-bit, padded
// with zeros to at least `digits` digits and never cut: -1 gives "FFFFFFFF".
std::string HexText(std::int32_t value, int digits);

// Signed decimal text, "-" before negative values, no leading zeros.
std::string DecimalText(std::int32_t value);

}  // namespace p18dis
