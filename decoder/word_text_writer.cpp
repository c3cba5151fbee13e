#include "decoder/word_text_writer.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

namespace p18dis {
namespace {

// The bits of a word that operands of each kind are made from. Kinds not
// listed depend on the word's address (branches) or on all sixteen bits (data).
struct OperandBits {
  Operands kind;
  std::uint16_t mask;
};
constexpr OperandBits kTabulated[] = {
    {Operands::None, 0},
    {Operands::FastFlag, 0x001},
    {Operands::Literal, 0x0FF},
    {Operands::FileAccess, 0x1FF},
    {Operands::FileDestinationAccess, 0x3FF},
    {Operands::FileBitAccess, 0xFFF},
    {Operands::MovffSource, 0xFFF},
    {Operands::LongJumpLabel, 0},
    {Operands::LfsrPrefix, 0},
};

}  // namespace

const WordTextWriter& WordTextWriter::Instance() {
  static const WordTextWriter writer;
  return writer;
}

WordTextWriter::ShortText WordTextWriter::ShortText::Of(std::string_view source) {
  ShortText text{};
  if (source.size() > sizeof text.text) throw std::logic_error("text too long for a fixed-size copy");
  std::memcpy(text.text, source.data(), source.size());
  text.length = static_cast<std::uint8_t>(source.size());
  return text;
}

WordTextWriter::WordTextWriter() {
  TabulateOperands();
  const std::span<const OpcodeRow> opcodes = OpcodeRows();
  if (opcodes.size() >= kMixedPage) throw std::logic_error("too many opcode rows for a byte");
  for (const OpcodeRow& opcode : opcodes) {
    const auto kind = static_cast<std::size_t>(opcode.operands);
    const bool hasTab = opcode.operands != Operands::None && opcode.operands != Operands::RawWord;
    rows_.push_back({ShortText::Of(std::string(opcode.mnemonic) + (hasTab ? "\t" : "")),
                     tables_[kind].empty() ? nullptr : tables_[kind].data(), masks_[kind], &opcode});
  }
  IndexPages();
}

void WordTextWriter::TabulateOperands() {
  for (const OperandBits& bits : kTabulated) {
    auto& table = tables_[static_cast<std::size_t>(bits.kind)];
    for (std::uint32_t operand = 0; operand <= bits.mask; ++operand) {
      table.push_back(ShortText::Of(OperandText(bits.kind, static_cast<std::uint16_t>(operand), 0)));
    }
    masks_[static_cast<std::size_t>(bits.kind)] = bits.mask;
  }
}

void WordTextWriter::IndexPages() {
  const std::span<const OpcodeRow> opcodes = OpcodeRows();
  std::array<std::uint8_t, 256> rowOf{};
  for (std::uint32_t page = 0; page < 256; ++page) {
    for (std::uint32_t low = 0; low < 256; ++low) {
      const OpcodeRow& opcode = FindOpcode(static_cast<std::uint16_t>(page << 8 | low));
      rowOf[low] = static_cast<std::uint8_t>(&opcode - opcodes.data());
    }
    if (std::all_of(rowOf.begin(), rowOf.end(), [&](std::uint8_t row) { return row == rowOf[0]; })) {
      pageRow_[page] = rowOf[0];
    } else {
      pageRow_[page] = kMixedPage;
      mixedSlot_[page] = static_cast<std::uint8_t>(mixedRows_.size() / 256);
      mixedRows_.insert(mixedRows_.end(), rowOf.begin(), rowOf.end());
    }
  }
}

}  // namespace p18dis
