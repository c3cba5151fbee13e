#include "decoder/operand_formatters.h"

#include "decoder/text_format.h"

namespace p18dis {
namespace {

std::string HexOf(std::uint32_t value, int digits) {
  return HexText(static_cast<std::int32_t>(value), digits);
}

std::string BranchLabel(std::int32_t currentAddress, std::int32_t offset) {
  return "L_" + HexText(currentAddress + 1 + offset, 4);
}

}  // namespace

std::string DestinationSuffix(std::uint32_t word) { return (word & 0x200) ? ",F" : ",W"; }

std::string AccessSuffix(std::uint32_t word) { return (word & 0x100) ? ",BANKED" : ",A"; }

std::string FastText(std::uint32_t value, std::uint32_t mask) {
  return (value & mask) ? "FAST" : "";
}

std::string LiteralText(std::uint32_t word) {
  const std::uint32_t literal = word & 0xFF;
  return "H'" + HexOf(literal, 2) + "'\t\t; d'" +
         DecimalText(static_cast<std::int32_t>(literal)) + "'";
}

std::int32_t ShortBranchOffset(std::uint32_t word) {
  return static_cast<std::int8_t>(word & 0xFF);
}

std::int32_t LongBranchOffset(std::uint32_t word) {
  const auto offset = static_cast<std::int32_t>(word & 0x7FF);
  return (offset & 0x400) ? offset - 0x800 : offset;
}

std::string ShortBranchTarget(std::uint32_t word, std::int32_t currentAddress) {
  return BranchLabel(currentAddress, ShortBranchOffset(word));
}

std::string LongBranchTarget(std::uint32_t word, std::int32_t currentAddress) {
  return BranchLabel(currentAddress, LongBranchOffset(word));
}

std::string LongJumpTarget(std::uint32_t secondWord, std::uint32_t firstWord) {
  return HexOf(((secondWord & 0xFFF) << 8) | (firstWord & 0xFF), 4);
}

std::string LfsrOperands(std::uint32_t firstWord, std::uint32_t secondWord) {
  const std::uint32_t fsr = (firstWord >> 4) & 3;
  const std::uint32_t literal = ((firstWord & 0xF) << 8) | (secondWord & 0xFF);
  return "FSR" + DecimalText(static_cast<std::int32_t>(fsr)) + ",H'" + HexOf(literal, 3) + "'";
}

std::string RawWordText(std::uint32_t word, std::string_view comment) {
  const std::string hex = HexOf(word & 0xFFFF, 4);
  return "db\tH'" + hex.substr(2, 2) + "',H'" + hex.substr(0, 2) + "'\t" +
         std::string(comment) + hex;
}

}  // namespace p18dis
