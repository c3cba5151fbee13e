// The listing's spelling of operands for a part that the user names: its
// registers and bits by the part's names, in the listing's forms.
#pragma once

#include "decoder/instruction_text.h"
#include "parts/part.h"

namespace p18dis {

class PartListingSpelling : public OperandSpelling {
 public:
  // `part` must outlive the spelling.
  explicit PartListingSpelling(const Part& part) : part_(part) {}

  char* File(char* out, std::uint32_t file, std::uint32_t access) const override;
  char* Bit(char* out, std::uint32_t file, std::uint32_t access, std::uint32_t bit) const override;
  char* DataAddress(char* out, std::uint32_t address) const override;
  char* Target(char* out, const Instruction& instruction, std::int32_t target) const override;
  char* Literal(char* out, std::uint32_t value, bool character) const override;
  bool KeepsEmptyOperands() const override;

 private:
  const Part& part_;
};

}  // namespace p18dis
