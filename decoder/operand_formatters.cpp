#include "decoder/operand_formatters.h"

#include "base/text_format.h"

namespace p18dis {

char* WriteLiteralText(char* out, std::uint32_t word) {
  const std::uint32_t literal = word & 0xFF;
  out = WriteText(WriteQuotedHex(out, literal, 2), "\t\t; d'");
  out = WriteText(out, DecimalText(static_cast<std::int32_t>(literal)));
  *out = '\'';
  return out + 1;
}

char* WriteRawWordText(char* out, std::uint32_t word, std::string_view comment) {
  out = WriteText(out, "db\tH'");
  out = WriteHex(out, word & 0xFF, 2);
  out = WriteText(out, "',H'");
  out = WriteHex(out, (word >> 8) & 0xFF, 2);
  out = WriteText(out, "'\t");
  out = WriteText(out, comment);
  return WriteHex(out, word & 0xFFFF, 4);
}

}  // namespace p18dis
