#include "source/source_spelling.h"

#include <charconv>
#include <optional>

#include "base/labels.h"
#include "base/text_format.h"
#include "model/text_bytes.h"
#include "source/named_labels.h"

namespace p18dis {

char* SourceSpelling::File(char* out, std::uint32_t file, std::uint32_t access) const {
  if (const std::optional<std::uint32_t> address = AddressOf(file, access)) {
    if (const auto name = program_.symbols.Register(*address)) return WriteText(out, *name);
    // A special function register without a name, RAM in a known bank, or
    // access RAM that lies elsewhere than at 0 (500h on the Q43): its whole data address.
    if (program_.part.IsAccessRegister(*address) || access != 0 || *address != file) {
      return WriteQuotedHex(out, *address, 3);
    }
  }
  return WriteQuotedHex(out, file, 2);
}

char* SourceSpelling::Bit(char* out, std::uint32_t file, std::uint32_t access, std::uint32_t bit) const {
  if (const auto address = AddressOf(file, access)) {
    if (const auto name = program_.symbols.Bit(*address, bit)) return WriteText(out, *name);
  }
  *out = static_cast<char>('0' + bit);
  return out + 1;
}

char* SourceSpelling::DataAddress(char* out, std::uint32_t address) const {
  if (const auto name = program_.symbols.Register(address)) return WriteText(out, *name);
  return WriteQuotedHex(out, address, 3);
}

char* SourceSpelling::AddressLiteral(char* out, std::uint32_t address) const {
  if (program_.notes.RamNameAt(address)) {
    if (const auto name = program_.symbols.Register(address)) return WriteText(out, *name);
  }
  return OperandSpelling::AddressLiteral(out, address);
}

char* SourceSpelling::Target(char* out, const Instruction& instruction, std::int32_t target) const {
  if (program_.labelled.ContainsTarget(target))
    return WriteCodeLabel(out, program_, WordAddress(static_cast<std::uint32_t>(target)));
  if (instruction.Facts().ReadsAddress()) {
    // Where the branch lands, in bytes from the instruction itself ($).
    const std::int64_t bytes = BytesOfWords(std::int64_t{target} - instruction.Address().Value());
    *out++ = '$';
    if (bytes == 0) return out;
    *out++ = bytes > 0 ? '+' : '-';
    return WriteQuotedHex(out, static_cast<std::uint32_t>(bytes > 0 ? bytes : -bytes), 1);
  }
  return WriteQuotedHex(out, ByteAddressOf(WordAddress(static_cast<std::uint32_t>(target))).Value(), 4);
}

// A character as a reader reads it, A'w', where gpasm takes it so; the
// quotes and the backslash, which it refuses or reads otherwise, show in
// the comment. A number has its decimal value there, but for zero.
char* SourceSpelling::Literal(char* out, std::uint32_t value, bool character) const {
  const bool printable = IsPrintable(value);
  const char c = static_cast<char>(value);
  const bool quotable = printable && c != '\'' && c != '"' && c != '\\';
  if (character && quotable) {
    out = WriteText(out, "A'");
    *out++ = c;
    *out++ = '\'';
    return out;
  }
  out = WriteQuotedHex(out, value, 2);
  if (value == 0) return out;
  out = WriteText(out, "\t\t; ");
  if (!character || !printable) {
    out = WriteText(out, "d'");
    out = std::to_chars(out, out + 3, value).ptr;
    *out++ = '\'';
    return out;
  }
  *out++ = '\'';
  if (c == '\'' || c == '\\') *out++ = '\\';
  *out++ = c;
  *out++ = '\'';
  return out;
}

}  // namespace p18dis
