#include "base/text_format.h"

#include <algorithm>

namespace p18dis {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The well-formed characters of UTF-8 by their lead byte: how many bytes
// they take, and the bounds of the second byte, which keep a character
// shortest and out of the surrogates (The Unicode Standard, table 3-7).
struct Utf8Lead {
  unsigned char first, last;
  std::size_t length;
  unsigned char least, most;
};
constexpr auto kUtf8Leads = std::to_array<Utf8Lead>({
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
});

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

std::size_t Utf8CharacterAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(at) < 0x80) return 1;
  const auto lead = std::ranges::find_if(
      kUtf8Leads, [&](const Utf8Lead& row) { return row.first <= byte(at) && byte(at) <= row.last; });
  if (lead == kUtf8Leads.end() || at + lead->length > text.size()) return 0;
  if (byte(at + 1) < lead->least || byte(at + 1) > lead->most) return 0;
  for (std::size_t i = 2; i < lead->length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return lead->length;
}

std::string Printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8CharacterAt(text, at);
    if (length == 0 || c < 0x20 || c == 0x7F) {
      shown += "\\x";
      shown.append(kHexBytes[c].data(), 2);
      ++at;
      continue;
    }
    shown.append(text.substr(at, length));
    at += length;
  }
  return shown;
}

std::string Quoted(std::string_view text) { return "'" + Printable(text) + "'"; }

std::string Counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace p18dis
