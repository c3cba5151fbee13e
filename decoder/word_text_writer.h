// The listing's fast path through the decoder. What a first word says apart
// from where it stands is looked up in small tables that the decoder's own
// writers fill once, and written with fixed-size copies, so decoding a word
// while listing costs a few lookups and no allocation.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/labels.h"
#include "base/text_format.h"
#include "decoder/decoder_state.h"
#include "decoder/instruction.h"
#include "decoder/instruction_text.h"
#include "decoder/opcode_table.h"
#include "decoder/operand_formatters.h"
#include "decoder/pending_instruction.h"
#include "decoder/short_text.h"

namespace p18dis {

class WordTextWriter {
 public:
  // The room Write needs at `out`: a mnemonic, then operands copied as a
  // block or written in full (a second word writes less).
  static constexpr std::size_t kRoom = ShortText::kCapacity + std::max(sizeof(ShortText), kLongestText);

  // The listing's writer; its tables are built on first use.
  static const WordTextWriter& Instance();
  // A writer of the instructions of `set` that spells registers, bits and
  // data addresses as `spelling` does, which must outlive it; its tables
  // are built at once.
  explicit WordTextWriter(const OperandSpelling& spelling, InstructionSet set = InstructionSet::Classic);

  // Writes exactly what DecodeWord(word, state, set) returns, updates
  // `state` the same way, and returns where the text ends.
  char* Write(char* out, std::uint16_t word, DecoderState& state) const {
    if (state.Pending) {
      const SecondWordTable& table = secondWords_[static_cast<std::size_t>(state.PendingKind)];
      out = table.texts ? table.texts[word & table.wordBits].WriteTo(out) : WriteRareSecondWord(out, word, state);
      FinishPendingWord(word, state);
      return out;
    }
    const Row& row = RowOf(word);
    out = row.mnemonic.WriteTo(out);
    if (row.operands) {
      out = row.operands[word & row.wordBits].WriteTo(out);
    } else if (row.offsetBits != 0) {
      // Relative branches, a word in eight, and words that are no
      // instruction, another in sixteen, are written here rather than
      // through the general writer.
      out = WriteListingLabel(out,
                              static_cast<std::uint32_t>(RelativeTarget(word, row.offsetBits, state.CurrentAddress)));
    } else if (row.rawWord) {
      out = WriteRawWordText(out, word, row.opcode->comment);
    } else {
      out = WriteRareFirstWord(out, *row.opcode, word, state);
    }
    if (row.twoWords) StartSecondWord(*row.opcode, word, state);
    return out;
  }

 private:
  struct Row {
    ShortText mnemonic;         // and the tab when operands follow
    const ShortText* operands;  // indexed by the word's bits; null when written per word
    std::uint16_t wordBits;
    std::uint8_t offsetBits;  // of a relative branch, else 0
    bool rawWord;             // no instruction
    bool twoWords;            // or three
    const OpcodeRow* opcode;
  };

  // The texts of a second word whose text depends on its own bits alone (MOVFF's).
  struct SecondWordTable {
    const ShortText* texts = nullptr;  // indexed by the word's bits
    std::uint16_t wordBits = 0;
  };

  // Tables of more texts than this would crowd the cache for little gain.
  static constexpr std::uint16_t kMostTabulatedBits = 0x0FFF;

  // The words of the few instructions whose texts are neither looked up
  // nor written above, through the general writer; kept out of line, away
  // from the path every word takes.
  [[gnu::noinline]] char* WriteRareFirstWord(char* out, const OpcodeRow& opcode, std::uint16_t word,
                                             const DecoderState& state) const;
  [[gnu::noinline]] char* WriteRareSecondWord(char* out, std::uint16_t word, const DecoderState& state) const;
  const ShortText* OperandTable(const OpcodeRow& opcode);
  void TabulateSecondWord(const OpcodeRow& opcode);

  // Rows stand in the order of the opcode table's; those of other sets stay empty.
  const Row& RowOf(std::uint16_t word) const { return rows_[index_.Of(word)]; }

  const OperandSpelling& spelling_;
  const OpcodeIndex index_;  // kept here, a load away from the rows
  std::array<std::vector<ShortText>, kOperandFacts.size()> tables_;
  std::vector<Row> rows_;
  std::array<std::vector<ShortText>, kSecondWordKinds> secondWordTexts_;
  std::array<SecondWordTable, kSecondWordKinds> secondWords_;  // by the word awaited
};

}  // namespace p18dis
