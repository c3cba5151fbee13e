#include "listing/part_spelling.h"

#include "base/text_format.h"
#include "decoder/register_names.h"

namespace p18dis {

char* PartListingSpelling::File(char* out, std::uint32_t file, std::uint32_t access) const {
  if (const auto address = part_.FileAddress(file, access)) {
    if (const auto name = part_.RegisterName(*address)) return WriteText(out, *name);
    if (part_.IsAccessRegister(*address)) return WriteUnnamedRegister(out, *address);
  }
  return WriteQuotedHex(out, file, 2);
}

char* PartListingSpelling::Bit(char* out, std::uint32_t file, std::uint32_t access, std::uint32_t bit) const {
  if (const auto address = part_.FileAddress(file, access)) {
    if (const auto name = part_.BitName(*address, bit)) return WriteText(out, *name);
  }
  *out = static_cast<char>('0' + bit);
  return out + 1;
}

char* PartListingSpelling::DataAddress(char* out, std::uint32_t address) const {
  if (const auto name = part_.RegisterName(address)) return WriteText(out, *name);
  if (part_.IsAccessRegister(address)) return WriteUnnamedRegister(out, address);
  return WriteQuotedHex(out, address, 3);
}

// Targets and literals the listing writes alike for every part.
char* PartListingSpelling::Target(char* out, const Instruction& instruction, std::int32_t target) const {
  return ListingSpelling().Target(out, instruction, target);
}

char* PartListingSpelling::Literal(char* out, std::uint32_t value, bool character) const {
  return ListingSpelling().Literal(out, value, character);
}

bool PartListingSpelling::KeepsEmptyOperands() const { return ListingSpelling().KeepsEmptyOperands(); }

}  // namespace p18dis
