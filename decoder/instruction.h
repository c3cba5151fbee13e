// A decoded PIC18 instruction as a value: its row of the opcode table, its
// size in words, where it stands, and its operands as kinds and numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/address.h"
#include "decoder/opcode_table.h"

namespace p18dis {

// The value of a relative field read from `word`: the word address it names
// for an instruction at `address`, wrapping as 32-bit word addresses do.
inline std::int32_t RelativeTarget(std::uint32_t word, unsigned width, std::int32_t address) {
  const std::uint32_t field = word & ((1u << width) - 1);
  const std::uint32_t sign = 1u << (width - 1);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(address) + 1u + ((field ^ sign) - sign));
}

struct Operand {
  OperandKind kind;
  std::int32_t value;
};

class Instruction {
 public:
  // `first` and `second` (read by two-word rows only) as the instruction of
  // `row`, standing at word address `address`.
  Instruction(const OpcodeRow& row, std::uint16_t first, std::uint16_t second, WordAddress address)
      : Instruction(row, {first, second, 0}, address) {}
  // The same with the words of a three-word row.
  Instruction(const OpcodeRow& row, std::array<std::uint16_t, 3> words, WordAddress address);

  const OpcodeRow& Row() const { return OpcodeRows()[row_]; }
  // The index of its row in OpcodeRows(), for tables kept by row.
  std::size_t RowIndex() const { return row_; }
  const OperandFacts& Facts() const { return FactsOf(operands_); }
  Flow FlowOf() const { return Row().flow; }
  // 1, 2 or 3.
  std::uint32_t Size() const { return Facts().words; }
  WordAddress Address() const { return address_; }
  std::uint16_t Word(std::size_t index) const { return words_[index]; }

  std::size_t OperandCount() const { return Facts().fieldCount; }
  Operand OperandAt(std::size_t index) const {
    const OperandField& field = Facts().fields[index];
    return {field.kind, ValueOfField(field)};
  }
  // The value of the first operand of `kind`, if the instruction has one.
  std::optional<std::int32_t> ValueOf(OperandKind kind) const {
    const std::int8_t field = Facts().fieldOf[static_cast<std::size_t>(kind)];
    if (field < 0) return std::nullopt;
    return ValueOfField(Facts().fields[static_cast<std::size_t>(field)]);
  }

  // Where a branch, call or jump goes: a word address, which a relative
  // branch may put below 0 or past the program memory.
  std::optional<std::int32_t> Target() const { return ValueOf(OperandKind::Target); }

 private:
  // The operand that `field` reads from the words. Operands are read when
  // asked rather than kept: programs hold many instructions.
  std::int32_t ValueOfField(const OperandField& field) const {
    if (field.relative) {
      return RelativeTarget(words_[field.low.word] >> field.low.shift, field.low.width,
                            static_cast<std::int32_t>(address_.Value()));
    }
    return static_cast<std::int32_t>(Bits(field.low) | Bits(field.high) << field.low.width);
  }
  std::uint32_t Bits(const BitField& field) const {
    return (static_cast<std::uint32_t>(words_[field.word]) >> field.shift) & ((1u << field.width) - 1);
  }

  // Its index in OpcodeRows(), and the kind of its operands, asked most
  // often, kept where the words leave room: a program holds many.
  std::uint8_t row_;
  Operands operands_;
  std::array<std::uint16_t, 3> words_;
  WordAddress address_;
};

// The data address that an operand `f` with access bit `access` names
// through the access bank, where file addresses from `accessSplit` on reach
// the special function registers at F00h and up; none for the banked form,
// whose bank only BSR knows.
inline std::optional<std::uint32_t> AccessBankAddress(std::uint32_t file, std::uint32_t access,
                                                      std::uint32_t accessSplit) {
  if (access != 0) return std::nullopt;
  return file < accessSplit ? file : 0xF00 + file;
}

// The special function register or RAM location that `instruction` writes,
// as a data address, when its operands say so: MOVWF PCL writes PCL, ADDWF
// PCL,W writes W, and a banked operand names no certain address.
std::optional<std::uint32_t> RegisterWritten(const Instruction& instruction, std::uint32_t accessSplit);

// Whether `instruction` may change W: a literal operation, a destination W,
// DAW, or a write of WREG through its data address.
bool WritesW(const Instruction& instruction, std::uint32_t accessSplit);

}  // namespace p18dis
