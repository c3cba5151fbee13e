#include "decoder/operand_formatters.h"

#include "decoder/text_format.h"

namespace p18dis {

std::string DestinationSuffix(std::uint32_t word) { return (word & 0x200) ? ",F" : ",W"; }

std::string AccessSuffix(std::uint32_t word) { return (word & 0x100) ? ",BANKED" : ",A"; }

std::string FastText(std::uint32_t value, std::uint32_t mask) { return (value & mask) ? "FAST" : ""; }

std::string LiteralText(std::uint32_t word) {
  const std::uint32_t literal = word & 0xFF;
  return "H'" + HexText(static_cast<std::int32_t>(literal), 2) + "'\t\t; d'" +
         DecimalText(static_cast<std::int32_t>(literal)) + "'";
}

char* WriteBranchTarget(char* out, std::int32_t currentAddress, std::int32_t offset) {
  out = WriteText(out, "L_");
  // Wraps like the 32-bit word address it stands for: a target below 0 shows as eight digits.
  return WriteHex(out, static_cast<std::uint32_t>(currentAddress) + 1u + static_cast<std::uint32_t>(offset), 4);
}

std::uint32_t LongJumpTarget(std::uint32_t secondWord, std::uint32_t firstWord) {
  return ((secondWord & 0xFFF) << 8) | (firstWord & 0xFF);
}

char* WriteLongJumpTarget(char* out, std::uint32_t secondWord, std::uint32_t firstWord) {
  return WriteHex(out, LongJumpTarget(secondWord, firstWord), 4);
}

char* WriteLfsrOperands(char* out, std::uint32_t firstWord, std::uint32_t secondWord) {
  out = WriteText(out, "FSR");
  *out++ = static_cast<char>('0' + ((firstWord >> 4) & 3));
  out = WriteText(out, ",H'");
  out = WriteHex(out, ((firstWord & 0xF) << 8) | (secondWord & 0xFF), 3);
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
