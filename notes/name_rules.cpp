#include "notes/name_rules.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/labels.h"
#include "base/text_format.h"
#include "decoder/opcode_table.h"
#include "model/notes.h"

namespace p18dis {
namespace {

// gpasm's directives and the operators of its expressions (gputils' manual, "Directives").
constexpr auto kDirectives = std::to_array<std::string_view>({
    "ACCESS_OVR", "BADRAM",   "BANKISEL", "BANKSEL",   "CBLOCK",    "CODE",      "CODE_PACK",  "CONFIG",   "CONSTANT",
    "DA",         "DATA",     "DB",       "DE",        "DT",        "DTM",       "DW",         "ELSE",     "END",
    "ENDC",       "ENDIF",    "ENDM",     "ENDW",      "EQU",       "ERROR",     "ERRORLEVEL", "EXITM",    "EXPAND",
    "EXTERN",     "FILL",     "GLOBAL",   "HIGH",      "IDATA",     "IDATA_ACS", "IDLOCS",     "IF",       "IFDEF",
    "IFNDEF",     "INCLUDE",  "LIST",     "LOCAL",     "LOW",       "MACRO",     "MESSG",      "NOEXPAND", "NOLIST",
    "ORG",        "PAGE",     "PAGESEL",  "PAGESELW",  "PROCESSOR", "RADIX",     "RES",        "SET",      "SPACE",
    "SUBTITLE",   "TITLE",    "UDATA",    "UDATA_ACS", "UDATA_OVR", "UDATA_SHR", "UPPER",      "VARIABLE", "WHILE",
    "__BADRAM",   "__CONFIG", "__IDLOCS", "__MAXRAM",  "__MAXROM",  "__BADROM",
});

// The words the operands of instructions take.
constexpr auto kOperandWords = std::to_array<std::string_view>({"W", "F", "A", "ACCESS", "BANKED", "FAST"});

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

}  // namespace

NameRules::NameRules(const Part& part) {
  for (const std::string_view directive : kDirectives) taken_.emplace(directive, "a directive of gpasm");
  for (const std::string_view word : kOperandWords) taken_.emplace(word, "a word instructions take as an operand");
  for (const OpcodeRow& row : OpcodeRows()) taken_.emplace(Upper(row.mnemonic), "an instruction");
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
