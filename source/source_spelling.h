// Operands as the source writes them for gpasm: the part's names where the
// program uses them, else numbers; labels where the program model has one,
// else the target as a number.
#pragma once

#include <cstdint>

#include "decoder/instruction_text.h"
#include "model/program.h"

namespace p18dis {

class SourceSpelling : public OperandSpelling {
 public:
  // `program` must outlive the spelling.
  explicit SourceSpelling(const Program& program) : program_(program) {}

  char* File(char* out, std::uint32_t file, std::uint32_t access) const override;
  char* Bit(char* out, std::uint32_t file, std::uint32_t access, std::uint32_t bit) const override;
  char* DataAddress(char* out, std::uint32_t address) const override;
  char* Target(char* out, const Instruction& instruction, std::int32_t target) const override;
  char* Literal(char* out, std::uint32_t value, bool character) const override;
  bool KeepsEmptyOperands() const override { return false; }

 private:
  const Program& program_;
};

}  // namespace p18dis
