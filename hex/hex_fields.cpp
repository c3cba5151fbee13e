#include "hex/hex_fields.h"

#include <algorithm>
#include <bit>
#include <string>

#include "base/address.h"
#include "base/input_error.h"
#include "base/text_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace p18dis {

constexpr std::array<std::uint16_t, 0x10000> kHexBytePairs = [] {
  std::array<std::uint16_t, 0x10000> values{};
  values.fill(kNotAByte);
  constexpr std::string_view digits = "0123456789ABCDEFabcdef";
  for (const char high : digits) {
    for (const char low : digits) {
      const auto index =
          static_cast<std::size_t>(static_cast<unsigned char>(low)) << 8 | static_cast<unsigned char>(high);
      values[index] = static_cast<std::uint16_t>(HexDigitValue(high) << 4 | HexDigitValue(low));
    }
  }
  return values;
}();

namespace {

#if defined(__SSE2__)
// Sixteen digits make eight bytes in one step: the digits' values are
// worked out side by side, then each pair is joined into a byte. Returns a
// mask with a bit set for each of the sixteen characters that is a digit,
// as HexDigitValue reads them; a character that is not leaves 0 in its place.
unsigned ConvertSixteenDigits(const char* text, std::uint8_t* bytes) {
  const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const auto between = [](__m128i c, char first, char last) {
    // Signed comparisons: bytes from 80h on are negative and match neither range.
    return _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(static_cast<char>(first - 1))),
                         _mm_cmplt_epi8(c, _mm_set1_epi8(static_cast<char>(last + 1))));
  };
  const __m128i isDigit = between(characters, '0', '9');
  const __m128i lowerCase = _mm_or_si128(characters, _mm_set1_epi8(0x20));
  const __m128i isLetter = between(lowerCase, 'a', 'f');
  const __m128i values = _mm_or_si128(_mm_and_si128(isDigit, _mm_sub_epi8(characters, _mm_set1_epi8('0'))),
                                      _mm_and_si128(isLetter, _mm_sub_epi8(lowerCase, _mm_set1_epi8('a' - 10))));
  // In each 16-bit lane the first digit's value is the low byte, the second's the high byte.
  const __m128i high = _mm_and_si128(_mm_slli_epi16(values, 4), _mm_set1_epi16(0x00F0));
  const __m128i low = _mm_srli_epi16(values, 8);
  const __m128i joined = _mm_or_si128(high, low);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(joined, joined));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)));
}
#endif

}  // namespace

std::size_t ConvertRecordBytes(std::string_view record, std::uint8_t* bytes) {
  const char* text = record.data() + std::min(kCountAt, record.size());
  const std::size_t pairs = std::min(kMostRecordBytes, (record.size() - (text - record.data())) / kDigitsPerByte);
  std::size_t converted = 0;
#if defined(__SSE2__)
  constexpr std::size_t kBlockPairs = 8;
  constexpr unsigned kWholeBlock = 0xFFFF;
  for (; converted + kBlockPairs <= pairs; converted += kBlockPairs) {
    const unsigned digits = ConvertSixteenDigits(text + kDigitsPerByte * converted, bytes + converted);
    // The pairs before the first character that is no digit stand.
    if (digits != kWholeBlock) return converted + static_cast<std::size_t>(std::countr_one(digits)) / kDigitsPerByte;
  }
#endif
  for (; converted < pairs; ++converted) {
    const std::uint32_t byte = ByteAt(text + kDigitsPerByte * converted);
    if (byte & kNotAByte) break;
    bytes[converted] = static_cast<std::uint8_t>(byte);
  }
  return converted;
}

std::uint32_t ConvertHex(std::string_view digits) {
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) throw InputError(ConversionFailureMessage(digits));
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  if (digits.empty()) throw InputError(ConversionFailureMessage(digits));
  return value;
}

std::uint32_t ConvertFieldSlowly(std::string_view record, std::size_t offset, std::size_t length) {
  return ConvertHex(Field(record, offset, length));
}

std::optional<std::uint32_t> ExtendedBase(const RecordFields& fields) {
  // The count, the address's two bytes, the type, and the two data bytes.
  constexpr std::size_t kWhole = ByteIndexAt(kDataAt) + 2;
  const std::span<const std::uint8_t> bytes = fields.Converted();
  if (bytes.size() < kWhole || bytes[ByteIndexAt(kCountAt)] != 2) return std::nullopt;
  const std::uint32_t value = static_cast<std::uint32_t>(fields.Data()[0] << 8 | fields.Data()[1]);
  switch (bytes[ByteIndexAt(kTypeAt)]) {
    case kExtendedSegmentAddress: return value << 4;
    case kExtendedLinearAddress: return value << 16;
    default: return std::nullopt;
  }
}

std::string HexByte(std::uint32_t value) { return HexText(static_cast<std::int32_t>(value), 2) + "h"; }

std::uint32_t ConvertWordSlowly(std::string_view record, std::size_t index) {
  const std::size_t low = DataByteAt(BytesOfWords(index));
  return ConvertHex(std::string(Field(record, low + kDigitsPerByte, kDigitsPerByte)) +
                    std::string(Field(record, low, kDigitsPerByte)));
}

}  // namespace p18dis
