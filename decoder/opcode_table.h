// The PIC18 opcode map as data: which range of first words is which
// instruction, where its operands lie in its words, how it changes the flow
// of the program and whether a second word follows.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "decoder/decoder_state.h"

namespace p18dis {

// What an operand is; its value is a number whose meaning the kind gives.
enum class OperandKind : std::uint8_t {
  File,            // file address f, 00h..FFh, of the bank the access operand picks
  Access,          // 0: the access bank, 1: the bank in BSR
  Destination,     // 0: W, 1: the file register
  Bit,             // bit number 0..7 of the file register before it
  Literal,         // 8-bit literal
  Character,       // 8-bit literal that a compare or a return makes a character of
  DataAddress,     // 12-bit data address (MOVFF)
  Fsr,             // FSR number 0..3 (LFSR)
  AddressLiteral,  // 12-bit data address loaded into an FSR (LFSR)
  Target,          // word address of a branch, call or jump target
  Fast,            // 1: the FAST option (shadow registers)
  Word,            // a whole word that is no instruction: the last kind
};
inline constexpr std::size_t kOperandKinds = static_cast<std::size_t>(OperandKind::Word) + 1;

// The operands of each kind of instruction, in the order they are written.
enum class Operands : std::uint8_t {
  None,                   // no operands
  FastFlag,               // FAST
  Literal,                // k
  CharacterLiteral,       // k, compared with or returned as a character
  FileAccess,             // f,a
  FileDestinationAccess,  // f,d,a
  FileBitAccess,          // f,b,a
  MovffAddresses,         // source,destination: two words
  LongJump,               // target: two words
  LongCall,               // target,FAST: two words
  LfsrLiteral,            // FSR,literal: two words
  LongBranch,             // 11-bit relative target
  ShortBranch,            // 8-bit relative target
  RawWord,                // no instruction: a data directive with the row's comment
};

// `width` bits from bit `shift` of word `word` (0 the first, 1 the second) of an instruction.
struct BitField {
  std::uint8_t word = 0;
  std::uint8_t shift = 0;
  std::uint8_t width = 0;
};

struct OperandField {
  OperandKind kind;
  BitField low;
  BitField high = {};     // bits above those of `low`, when its width is not 0
  bool relative = false;  // a signed offset from the word after the instruction
};

// Where each kind of operands lies in an instruction's words.
struct OperandFacts {
  Operands kind;
  std::uint8_t words;  // the instruction's size
  std::array<OperandField, 3> fields;
  std::uint8_t fieldCount;
  // Which second word the decoder state awaits after the first (two words only).
  SecondWord awaits = SecondWord::PendingMovffDestination;
  // How many operands the listing writes with the first word; the second writes the rest.
  std::uint8_t operandsOfFirstWord = 0;
  // The field of each kind of operand, or -1; filled in from the fields.
  std::array<std::int8_t, kOperandKinds> fieldOf = {};

  constexpr std::span<const OperandField> Fields() const { return {fields.data(), fieldCount}; }
  // The operands that the listing writes with the first word: all of a
  // one-word instruction's.
  constexpr std::span<const OperandField> FirstWordFields() const {
    return words == 1 ? Fields() : Fields().first(operandsOfFirstWord);
  }
  // The bits of the first word that those operands read.
  constexpr std::uint16_t FirstWordTextBits() const { return BitsRead(FirstWordFields(), 0); }
  // The bits of the second word that the rest reads, or none when the rest
  // reads the first word too.
  constexpr std::optional<std::uint16_t> SecondWordTextBits() const {
    const std::span<const OperandField> rest = Fields().subspan(FirstWordFields().size());
    if (BitsRead(rest, 0) != 0) return std::nullopt;
    return BitsRead(rest, 1);
  }
  // The width of a relative branch's offset, or 0 for operands that stand
  // wherever the instruction does.
  constexpr std::uint8_t RelativeWidth() const {
    for (const OperandField& field : Fields()) {
      if (field.relative) return field.low.width;
    }
    return 0;
  }
  constexpr bool ReadsAddress() const { return RelativeWidth() != 0; }
  // Whether a tab separates the mnemonic from what follows; a raw word's directive stands alone.
  constexpr bool TabAfterMnemonic() const { return fieldCount != 0 && kind != Operands::RawWord; }

 private:
  // The bits of word `word` that `fields` read.
  static constexpr std::uint16_t BitsRead(std::span<const OperandField> fields, std::uint8_t word) {
    std::uint32_t bits = 0;
    for (const OperandField& field : fields) {
      for (const BitField& part : {field.low, field.high}) {
        if (part.word == word) bits |= ((1u << part.width) - 1) << part.shift;
      }
    }
    return static_cast<std::uint16_t>(bits);
  }
};

namespace operand_facts {
using enum OperandKind;
constexpr BitField kLowByte{0, 0, 8};
constexpr OperandField kFile{File, kLowByte};
constexpr OperandField kAccess{Access, {0, 8, 1}};
constexpr OperandField kLongTarget{Target, kLowByte, {1, 0, 12}};
}  // namespace operand_facts

inline constexpr std::array kOperandFacts = [] {
  using namespace operand_facts;
  using O = Operands;
  auto facts = std::to_array<OperandFacts>({
      {O::None, 1, {}, 0},
      {O::FastFlag, 1, {{{Fast, {0, 0, 1}}}}, 1},
      {O::Literal, 1, {{{Literal, kLowByte}}}, 1},
      {O::CharacterLiteral, 1, {{{Character, kLowByte}}}, 1},
      {O::FileAccess, 1, {{kFile, kAccess}}, 2},
      {O::FileDestinationAccess, 1, {{kFile, {Destination, {0, 9, 1}}, kAccess}}, 3},
      {O::FileBitAccess, 1, {{kFile, {Bit, {0, 9, 3}}, kAccess}}, 3},
      {O::MovffAddresses,
       2,
       {{{DataAddress, {0, 0, 12}}, {DataAddress, {1, 0, 12}}}},
       2,
       SecondWord::PendingMovffDestination,
       1},
      {O::LongJump, 2, {{kLongTarget}}, 1, SecondWord::PendingLongTarget},
      {O::LongCall, 2, {{kLongTarget, {Fast, {0, 8, 1}}}}, 2, SecondWord::PendingLongTarget},
      {O::LfsrLiteral,
       2,
       {{{Fsr, {0, 4, 2}}, {AddressLiteral, {1, 0, 8}, {0, 0, 4}}}},
       2,
       SecondWord::PendingLfsrLiteral},
      {O::LongBranch, 1, {{{Target, {0, 0, 11}, {}, true}}}, 1},
      {O::ShortBranch, 1, {{{Target, kLowByte, {}, true}}}, 1},
      {O::RawWord, 1, {{{Word, {0, 0, 16}}}}, 1},
  });
  for (OperandFacts& row : facts) {
    row.fieldOf.fill(-1);
    for (std::size_t i = row.fieldCount; i-- > 0;)
      row.fieldOf[static_cast<std::size_t>(row.fields[i].kind)] = static_cast<std::int8_t>(i);
  }
  return facts;
}();
static_assert(std::ranges::all_of(kOperandFacts,
                                  [](const OperandFacts& facts) {
                                    return &facts - kOperandFacts.data() == static_cast<std::ptrdiff_t>(facts.kind);
                                  }),
              "kOperandFacts has one row per kind, in the order of Operands");

constexpr const OperandFacts& FactsOf(Operands kind) { return kOperandFacts[static_cast<std::size_t>(kind)]; }

// Where the program goes after an instruction.
enum class Flow : std::uint8_t {
  FallsThrough,  // on to the next instruction
  Skips,         // on to the next instruction, or past it
  Branches,      // on to the next instruction, or to its target
  Jumps,         // to its target only
  Calls,         // to its target, which returns to the next instruction
  Returns,       // back to whoever called, or to where an interrupt struck
  Resets,        // to the reset vector
  Undefined,     // nowhere known: the word is no instruction
};

// Whether an instruction writes the file register it names, or W.
enum class FileWrite : std::uint8_t {
  Never,
  Always,
  ByDestination,  // when its destination operand is the file register; else W
  W,              // W alone: a literal operation
};

struct OpcodeRow {
  std::uint16_t first;
  std::uint16_t last;
  std::string_view mnemonic;
  Operands operands;
  Flow flow = Flow::FallsThrough;
  FileWrite writes = FileWrite::Never;
  std::string_view comment = {};  // RawWord rows only
};

// The comments of words that are no instruction; each is followed by the word itself.
inline constexpr std::string_view kUnknownInstruction = "; UNKNOWN INSTRUCTION: ";
inline constexpr std::string_view kNopWithCode = "; NOP with Code ";
// The first word of a two-word instruction that the text ends before its second.
inline constexpr std::string_view kIncompleteInstruction = "; INCOMPLETE INSTRUCTION: ";
inline constexpr std::size_t kLongestComment =
    std::max({kUnknownInstruction.size(), kNopWithCode.size(), kIncompleteInstruction.size()});

// All rows, sorted by `first`, covering every word 0000h..FFFFh exactly once.
extern const std::span<const OpcodeRow> kAllOpcodeRows;
inline std::span<const OpcodeRow> OpcodeRows() { return kAllOpcodeRows; }

// Which row holds each word. A flat table would take 64 KB for 65,536
// words; but all except three of the 256-word pages belong to a single row,
// so a row per page and a row per word for those three take 1.3 KB and stay
// in the cache.
struct OpcodeIndex {
  static constexpr std::uint8_t kMixedPage = 0xFF;  // the page's words belong to several rows
  std::array<std::uint8_t, 256> pageRow;
  std::array<std::uint8_t, 256> mixedSlot;  // of a mixed page: its rows in mixedRows, a row per word
  std::array<std::uint8_t, 3 * 256> mixedRows;

  std::size_t Of(std::uint16_t word) const {
    const std::uint8_t page = pageRow[word >> 8];
    return page != kMixedPage ? page : mixedRows[mixedSlot[word >> 8] * 256u + (word & 0xFFu)];
  }
};
extern const OpcodeIndex kOpcodeIndex;

// The row whose range holds `word`.
inline const OpcodeRow& FindOpcode(std::uint16_t word) { return OpcodeRows()[kOpcodeIndex.Of(word)]; }

// The row of the first instruction with `operands`, such as the one MOVFF row.
const OpcodeRow& FirstRowWith(Operands operands);

}  // namespace p18dis
