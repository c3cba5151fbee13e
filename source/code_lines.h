// The lines of program memory that hold instructions: the mnemonic and its
// operands as the source spells them, a table's address by its label, and
// where a target lies that no label names.
#pragma once

#include <vector>

#include "decoder/by_operands.h"
#include "decoder/short_text.h"
#include "model/program.h"
#include "source/source_spelling.h"

namespace p18dis {

// The runtime routine that item `item` calls or jumps to, whose name its comment repeats.
const RuntimeFacts* RuntimeCalled(const Program& program, std::size_t item);

class CodeLines {
 public:
  // `program` must outlive the writer.
  explicit CodeLines(const Program& program);

  // The instruction of item `item`, and where a target no label names lies.
  char* WriteInstruction(char* out, std::size_t item);
  // MOVLW HIGH(T_0122+1): a byte of the address of data.
  char* WriteAddressLoad(char* out, const Instruction& instruction, const AddressLoad& load);

 private:
  // What WriteOperandsText writes, from what was kept of the same operands
  // before, where it could be kept.
  char* WriteOperandsKept(char* out, const Instruction& instruction);

  const Program& program_;
  const SourceSpelling spelling_;
  // The operands' texts the instructions written so far have brought; a
  // length no text has tells one not written yet, or too long to keep.
  struct KeptText {
    static constexpr std::uint8_t kUnwritten = 0xFF;
    static constexpr std::uint8_t kTooLong = 0xFE;
    ShortText text = {{}, kUnwritten};
  };
  static_assert(KeptText::kTooLong > ShortText::kCapacity);
  ByOperands<KeptText> operandTexts_;
  std::vector<ShortText> mnemonics_;  // by row, copied as blocks
};

}  // namespace p18dis
