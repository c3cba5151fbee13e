// The listing's fast path through the decoder. What a first word says apart
// from where it stands is looked up in small tables that the decoder's own
// formatters fill once, and written with fixed-size copies, so decoding a
// word while listing costs a few lookups and no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "decoder/decode_word.h"
#include "decoder/decoder_state.h"
#include "decoder/opcode_table.h"
#include "decoder/operand_formatters.h"

namespace p18dis {

class WordTextWriter {
 public:
  // The room Write needs at `out`: the text and the spare bytes its
  // fixed-size copies may overwrite beyond it.
  static constexpr std::size_t kRoom = 96;

  // The one writer; its tables are built on first use.
  static const WordTextWriter& Instance();

  // Writes exactly what DecodeWord(word, state) returns, updates `state` the
  // same way, and returns where the text ends.
  char* Write(char* out, std::uint16_t word, DecoderState& state) const {
    if (state.Pending) {
      out = WriteSecondWordText(out, word, state);
      state.ClearPending();
      return out;
    }
    const Row& row = RowOf(word);
    out = row.head.WriteTo(out);
    if (row.operands) {
      out = row.operands[word & row.mask].WriteTo(out);
    } else if (row.opcode->operands == Operands::ShortBranch) {
      out = WriteBranchTarget(out, state.CurrentAddress, ShortBranchOffset(word));
    } else if (row.opcode->operands == Operands::LongBranch) {
      out = WriteBranchTarget(out, state.CurrentAddress, LongBranchOffset(word));
    } else {
      out = WriteRawWordText(out, word, row.opcode->comment);
    }
    if (row.opcode->change.startsTwoWord) StartSecondWord(*row.opcode, word, state);
    return out;
  }

 private:
  // A text short enough to be copied as one fixed-size block; whatever the
  // block holds beyond the text lands in the writer's spare room.
  struct ShortText {
    char text[31];
    std::uint8_t length;

    static ShortText Of(std::string_view source);
    char* WriteTo(char* out) const {
      std::memcpy(out, this, sizeof *this);
      return out + length;
    }
  };
  static_assert(sizeof(ShortText) == 32);

  struct Row {
    ShortText head;             // the mnemonic, and the tab when operands follow
    const ShortText* operands;  // indexed by the word's masked bits; null when worked out per word
    std::uint16_t mask;
    const OpcodeRow* opcode;
  };

  static constexpr std::uint8_t kMixedPage = 0xFF;
  static constexpr std::size_t kOperandKinds = static_cast<std::size_t>(Operands::RawWord) + 1;

  WordTextWriter();
  void TabulateOperands();
  void IndexPages();

  const Row& RowOf(std::uint16_t word) const {
    const std::uint8_t page = pageRow_[word >> 8];
    return rows_[page != kMixedPage ? page : mixedRows_[mixedSlot_[word >> 8] * 256u + (word & 0xFFu)]];
  }

  std::array<std::vector<ShortText>, kOperandKinds> tables_;
  std::array<std::uint16_t, kOperandKinds> masks_{};
  std::vector<Row> rows_;
  // Most 256-word pages belong to one row; the few that do not have a row per word.
  std::array<std::uint8_t, 256> pageRow_{};
  std::array<std::uint8_t, 256> mixedSlot_{};
  std::vector<std::uint8_t> mixedRows_;
};

}  // namespace p18dis
