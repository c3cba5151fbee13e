// Writes a decoded instruction as assembler text. What every form writes
// alike (mnemonics, literals, symbols such as W and BANKED) is fixed here;
// registers, bits and targets each form spells its own way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/instruction.h"

namespace p18dis {

// How one output form writes the operands whose text it chooses. Writers
// put their text at `out` and return where it ends (see text_format.h).
class OperandSpelling {
 public:
  virtual ~OperandSpelling() = default;
  // A file operand: file address `file` with access bit `access`.
  virtual char* File(char* out, std::uint32_t file, std::uint32_t access) const = 0;
  // Bit `bit` of that file operand.
  virtual char* Bit(char* out, std::uint32_t file, std::uint32_t access, std::uint32_t bit) const = 0;
  // A data address, as each word of MOVFF carries it (12 bits) or MOVFFL (14).
  virtual char* DataAddress(char* out, std::uint32_t address) const = 0;
  // A data address LFSR loads into an FSR: H'05B' unless a form names it.
  virtual char* AddressLiteral(char* out, std::uint32_t address) const;
  virtual char* Target(char* out, const Instruction& instruction, std::int32_t target) const = 0;
  // An 8-bit literal; `character` when the instruction compares it with, or
  // returns it as, a character.
  virtual char* Literal(char* out, std::uint32_t value, bool character) const = 0;
  // Whether an operand without text (RETURN without FAST) still takes its
  // place, separator and all; else it is left out.
  virtual bool KeepsEmptyOperands() const = 0;
};

// The listing's: the 18FXX2 register and bit tables, with their
// placeholders for unnamed registers, and labels for targets.
const OperandSpelling& ListingSpelling();

// The whole text of `instruction`: the mnemonic, then after a tab the
// operands separated by commas.
char* WriteInstructionText(char* out, const Instruction& instruction, const OperandSpelling& spelling);
// What follows the mnemonic there: the tab and the operands, or nothing.
char* WriteOperandsText(char* out, const Instruction& instruction, const OperandSpelling& spelling);

// The listing's text in the pieces that its words bring, as the listing
// writes an instruction of more words, which it reads one at a time.
// The mnemonic of `row`, and the tab when operands follow.
char* WriteMnemonic(char* out, const OpcodeRow& row);
// What follows the mnemonic that the first word tells: all of a one-word
// instruction; of a longer one, the operands its first word carries whole,
// and the start of a label that the second word completes.
char* WriteFirstWordOperands(char* out, const Instruction& instruction, const OperandSpelling& spelling);
// What word `word` (1, or 2 for the third) completes: the operands it
// carries whole with what words before it left open; the last, the rest.
char* WriteLaterWordText(char* out, const Instruction& instruction, std::size_t word, const OperandSpelling& spelling);

}  // namespace p18dis
