#include "base/text_format.h"

namespace p18dis {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

char* WriteHexDigits(char* out, std::uint32_t value, int digits) {
  // The count of significant digits, at least one, then as many as asked for.
  int count = 1;
  while (count < 8 && (value >> (4 * count)) != 0) ++count;
  if (count < digits) count = digits;
  for (int i = count - 1; i >= 0; --i) {
    out[i] = kDigits[value & 0xF];
    value >>= 4;
  }
  return out + count;
}

std::string HexText(std::int32_t value, int digits) {
  return TextOf(WriteHex, static_cast<std::uint32_t>(value), digits);
}

std::string QuotedHexText(std::uint32_t value, int digits) { return TextOf(WriteQuotedHex, value, digits); }

std::string DecimalText(std::int32_t value) { return std::to_string(value); }

}  // namespace p18dis
