// Operands as the source writes them for gpasm: the part's names where the
// program uses them, else numbers; labels where the program model has one,
// else the target as a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "decoder/instruction_text.h"
#include "model/program.h"

namespace p18dis {

class SourceSpelling : public OperandSpelling {
 public:
  // Spells the operands of item `item` of `program`, which must outlive the
  // spelling; without an item, those of any item whose operands tell
  // their addresses alone (no banked operand of a known bank).
  explicit SourceSpelling(const Program& program, std::optional<std::size_t> item = std::nullopt)
      : program_(program), item_(item) {}

  char* File(char* out, std::uint32_t file, std::uint32_t access) const override;
  char* Bit(char* out, std::uint32_t file, std::uint32_t access, std::uint32_t bit) const override;
  char* DataAddress(char* out, std::uint32_t address) const override;
  // By the reader's name of the address, where the notes give one.
  char* AddressLiteral(char* out, std::uint32_t address) const override;
  char* Target(char* out, const Instruction& instruction, std::int32_t target) const override;
  char* Literal(char* out, std::uint32_t value, bool character) const override;
  bool KeepsEmptyOperands() const override { return false; }

 private:
  // The data address a file operand names, where it is certain.
  std::optional<std::uint32_t> AddressOf(std::uint32_t file, std::uint32_t access) const {
    return item_ ? program_.FileAddressAt(*item_, file, access) : program_.part.FileAddress(file, access);
  }

  const Program& program_;
  std::optional<std::size_t> item_;
};

}  // namespace p18dis
