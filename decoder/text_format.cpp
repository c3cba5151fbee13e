#include "decoder/text_format.h"

namespace p18dis {

std::string HexText(std::int32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto remaining = static_cast<std::uint32_t>(value);
  char reversed[8];
  int count = 0;
  do {
    reversed[count++] = kDigits[remaining & 0xF];
    remaining >>= 4;
  } while (remaining != 0);

  std::string text;
  if (digits > count) text.assign(static_cast<std::size_t>(digits - count), '0');
  while (count > 0) text += reversed[--count];
  return text;
}

std::string DecimalText(std::int32_t value) { return std::to_string(value); }

}  // namespace p18dis
