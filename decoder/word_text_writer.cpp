/*
 * Fills, by running the decoder's general writers over the values of an operand's text bits, the
 * tables that the inline Write indexes. The constructor walks the opcode table once, making a row
 * for each entry and, for longer instructions, trying a table of second-word texts. Words whose
 * text has no table and no inline case come back here to the two rare writers, which spell them
 * afresh.
 */
#include "decoder/word_text_writer.h"

#include <optional>
#include <span>

namespace p18dis {

const WordTextWriter& WordTextWriter::Instance() {
  static const WordTextWriter writer(ListingSpelling());
  return writer;
}

WordTextWriter::WordTextWriter(const OperandSpelling& spelling, InstructionSet set)
    : spelling_(spelling), index_(IndexOf(set)) {
  for (const OpcodeRow& opcode : OpcodeRows()) {
    if (!Holds(opcode.sets, set)) {
      // RowOf indexes the rows by opcode position, so leaving this one out would shift those after
      // it.
      rows_.emplace_back();
      continue;
    }
    const OperandFacts& facts = FactsOf(opcode.operands);
    rows_.push_back({ShortText::Of(TextOf(WriteMnemonic, opcode)), OperandTable(opcode), facts.FirstWordTextBits(),
                     facts.RelativeWidth(), opcode.operands == Operands::RawWord, facts.words > 1, &opcode});
    if (facts.words > 1) TabulateSecondWord(opcode);
  }
}

// The texts of the operands of `opcode`'s kind for every value of their
// bits, or null when they depend on more than those bits.
const ShortText* WordTextWriter::OperandTable(const OpcodeRow& opcode) {
  const OperandFacts& facts = FactsOf(opcode.operands);
  if (facts.ReadsAddress() || facts.FirstWordTextBits() > kMostTabulatedBits) return nullptr;
  auto& table = tables_[static_cast<std::size_t>(facts.kind)];
  // Opcodes of one operand kind share a table, which the first of them fills.
  if (table.empty()) {
    // The limit is included, so a mask of 0xFF gives 256 texts and the masked word is itself the
    // index.
    for (std::uint32_t bits = 0; bits <= facts.FirstWordTextBits(); ++bits) {
      const Instruction instruction(opcode, static_cast<std::uint16_t>(bits), 0, WordAddress());
      table.push_back(ShortText::Of(
          TextOf([&](char* out, const Instruction& value) { return WriteFirstWordOperands(out, value, spelling_); },
                 instruction)));
    }
  }
  return table.data();
}

char* WordTextWriter::WriteRareFirstWord(char* out, const OpcodeRow& opcode, std::uint16_t word,
                                         const DecoderState& state) const {
  return WriteFirstWordOperands(out, Instruction(opcode, word, 0, state.CurrentWord()), spelling_);
}

char* WordTextWriter::WriteRareSecondWord(char* out, std::uint16_t word, const DecoderState& state) const {
  return WriteLaterWordText(out, PendingInstruction(state, word), PendingWordIndex(state.PendingKind), spelling_);
}

void WordTextWriter::TabulateSecondWord(const OpcodeRow& opcode) {
  const OperandFacts& facts = FactsOf(opcode.operands);
  const std::optional<std::uint16_t> bits = facts.SecondWordTextBits();
  const auto awaited = static_cast<std::size_t>(facts.awaits);
  if (!bits || *bits > kMostTabulatedBits || !secondWordTexts_[awaited].empty()) return;
  for (std::uint32_t second = 0; second <= *bits; ++second) {
    const Instruction instruction(opcode, opcode.first, static_cast<std::uint16_t>(second), WordAddress());
    secondWordTexts_[awaited].push_back(ShortText::Of(
        TextOf([&](char* out, const Instruction& value) { return WriteLaterWordText(out, value, 1, spelling_); },
               instruction)));
  }
  // Taken after the loop, because push_back may move the texts; until then the null pointer sends
  // Write to WriteRareSecondWord.
  secondWords_[awaited] = {secondWordTexts_[awaited].data(), *bits};
}

}  // namespace p18dis
