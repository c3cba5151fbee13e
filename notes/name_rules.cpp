#include "notes/name_rules.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/gpasm_words.h"
#include "base/labels.h"
#include "base/text_format.h"
#include "decoder/opcode_table.h"
#include "decoder/operand_symbols.h"
#include "model/notes.h"

namespace p18dis {
namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool IsHex(std::string_view text) {
  return !text.empty() &&
         std::ranges::all_of(text, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The labels p18dis makes in the source: a prefix and hex digits.
bool IsMadeLabel(std::string_view name) {
  return std::ranges::any_of(kLabelSpellings, [&](const LabelSpelling& spelling) {
    return spelling.countsBytes && name.size() > spelling.prefix.size() &&
           Upper(name.substr(0, spelling.prefix.size())) == spelling.prefix &&
           IsHex(name.substr(spelling.prefix.size()));
  });
}

bool StartsName(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool InName(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A mnemonic as gpasm reads it as a word: TBLRD for TBLRD*+.
std::string_view MnemonicWord(std::string_view mnemonic) { return mnemonic.substr(0, mnemonic.find_first_of("*+-")); }

}  // namespace

NameRules::NameRules(const Part& part) {
  for (const std::string_view directive : kGpasmDirectives) taken_.emplace(directive, "a directive of gpasm");
  for (const std::string_view word : kGpasmOperators) taken_.emplace(word, "an operator of gpasm");
  for (const std::string_view word : kGpasmSpecialInstructions) taken_.emplace(word, "an instruction gpasm takes");
  for (const OperandSymbol& symbol : kOperandSymbols) {
    taken_.emplace(symbol.name, "a name the source defines for an operand");
  }
  for (const OpcodeRow& row : OpcodeRows()) taken_.emplace(Upper(MnemonicWord(row.mnemonic)), "an instruction");
  const std::string ofPart = " of the " + part.Name();
  for (std::uint32_t address = 0; address < part.DataEnd(); ++address) {
    if (const auto name = part.RegisterName(address)) taken_.emplace(Upper(*name), "a register" + ofPart);
    for (const std::string& alias : part.RegisterAliases(address)) taken_.emplace(Upper(alias), "a register" + ofPart);
    for (std::uint32_t bit = 0; bit < 8; ++bit) {
      if (const auto name = part.BitName(address, bit)) taken_.emplace(Upper(*name), "a bit" + ofPart);
    }
  }
}

std::optional<std::string> NameRules::Refusal(std::string_view name) const {
  const std::string quoted = Quoted(name);
  if (name.empty() || !StartsName(name.front()) || !std::ranges::all_of(name, InName)) {
    return quoted + " is no assembler name: a letter or _ first, then letters, digits or _";
  }
  if (name.size() > kMostNameLength) {
    return quoted + " is longer than " + std::to_string(kMostNameLength) + " characters";
  }
  if (IsMadeLabel(name)) return quoted + " looks like a label p18dis makes (C_ or T_ and hex digits)";
  if (const auto taken = taken_.find(Upper(name)); taken != taken_.end()) return quoted + " is " + taken->second;
  return std::nullopt;
}

}  // namespace p18dis
