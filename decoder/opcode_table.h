// The PIC18 opcode maps as data: which range of first words is which
// instruction in each instruction set, where its operands lie in its words,
// how it changes the flow of the program and whether more words follow.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "decoder/decoder_state.h"
#include "decoder/instruction_set.h"

namespace p18dis {

// What an operand is; its value is a number whose meaning the kind gives.
enum class OperandKind : std::uint8_t {
  File,            // file address f, 00h..FFh, of the bank the access operand picks
  Access,          // 0: the access bank, 1: the bank in BSR
  Destination,     // 0: W, 1: the file register
  Bit,             // bit number 0..7 of the file register before it
  Literal,         // 8-bit literal
  Character,       // 8-bit literal that a compare or a return makes a character of
  DataAddress,     // data address: 12 bits (MOVFF), 14 (MOVFFL)
  Fsr,             // FSR number 0..3 (LFSR, ADDFSR)
  AddressLiteral,  // data address loaded into an FSR (LFSR): 12 bits, or 14
  Offset,          // 7-bit offset from FSR2, the extended set's [k]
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
  BankLiteral,            // k, the bank MOVLB selects
  CharacterLiteral,       // k, compared with or returned as a character
  FileAccess,             // f,a
  FileDestinationAccess,  // f,d,a
  FileBitAccess,          // f,b,a
  MovffAddresses,         // source,destination: two words
  LongJump,               // target: two words
  LongCall,               // target,FAST: two words
  LfsrLiteral,            // FSR,literal: two words
  LongMovffAddresses,     // source,destination of 14 bits: three words (MOVFFL)
  LongLfsrLiteral,        // FSR,literal of 14 bits: two words
  FsrLiteral,             // FSR,6-bit literal (ADDFSR, SUBFSR)
  ShortLiteral,           // 6-bit literal (ADDULNK, SUBULNK)
  IndexedToFile,          // [offset],destination: two words (MOVSF)
  IndexedToIndexed,       // [offset],[offset]: two words (MOVSS)
  LongBranch,             // 11-bit relative target
  ShortBranch,            // 8-bit relative target
  RawWord,                // no instruction: a data directive with the row's comment
};

// `width` bits from bit `shift` of word `word` (0 the first, 1 the second, 2 the third) of an instruction.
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
  // Which word the decoder state awaits after the first, and after the
  // second of three.
  SecondWord awaits = SecondWord::PendingMovffDestination;
  SecondWord awaitsThird = SecondWord::PendingMovfflDestination;
  // How many operands the listing writes with the first word, and with the
  // second of three; the last word writes the rest.
  std::uint8_t operandsOfFirstWord = 0;
  std::uint8_t operandsOfSecondWord = 0;
  // The field of each kind of operand, or -1; filled in from the fields.
  std::array<std::int8_t, kOperandKinds> fieldOf = {};

  constexpr std::span<const OperandField> Fields() const { return {fields.data(), fieldCount}; }
  // The operands that the listing writes with the first word: all of a
  // one-word instruction's.
  constexpr std::span<const OperandField> FirstWordFields() const {
    return words == 1 ? Fields() : Fields().first(operandsOfFirstWord);
  }
  // The operands that the listing writes before word `word` (1 or 2) is read.
  constexpr std::size_t OperandsBefore(std::size_t word) const {
    if (word == 1) return operandsOfFirstWord;
    return operandsOfFirstWord + operandsOfSecondWord;
  }
  // The operands that word `word` writes: the rest, for the last word.
  constexpr std::size_t OperandsThrough(std::size_t word) const {
    return word + 1 < words ? OperandsBefore(word + 1) : fieldCount;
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
// The newer cores' 14-bit data addresses: the low bits in a later word, the high in the word before.
constexpr OperandField kLongSource{DataAddress, {1, 2, 10}, {0, 0, 4}};
constexpr OperandField kLongDestination{DataAddress, {2, 0, 12}, {1, 0, 2}};
constexpr OperandField kOffset{Offset, {0, 0, 7}};
}  // namespace operand_facts

inline constexpr std::array kOperandFacts = [] {
  using namespace operand_facts;
  using O = Operands;
  auto facts = std::to_array<OperandFacts>({
      {O::None, 1, {}, 0},
      {O::FastFlag, 1, {{{Fast, {0, 0, 1}}}}, 1},
      {O::Literal, 1, {{{Literal, kLowByte}}}, 1},
      {O::BankLiteral, 1, {{{Literal, kLowByte}}}, 1},
      {O::CharacterLiteral, 1, {{{Character, kLowByte}}}, 1},
      {O::FileAccess, 1, {{kFile, kAccess}}, 2},
      {O::FileDestinationAccess, 1, {{kFile, {Destination, {0, 9, 1}}, kAccess}}, 3},
      {O::FileBitAccess, 1, {{kFile, {Bit, {0, 9, 3}}, kAccess}}, 3},
      {O::MovffAddresses,
       2,
       {{{DataAddress, {0, 0, 12}}, {DataAddress, {1, 0, 12}}}},
       2,
       SecondWord::PendingMovffDestination,
       {},
       1},
      {O::LongJump, 2, {{kLongTarget}}, 1, SecondWord::PendingLongTarget},
      {O::LongCall, 2, {{kLongTarget, {Fast, {0, 8, 1}}}}, 2, SecondWord::PendingLongTarget},
      {O::LfsrLiteral,
       2,
       {{{Fsr, {0, 4, 2}}, {AddressLiteral, {1, 0, 8}, {0, 0, 4}}}},
       2,
       SecondWord::PendingLfsrLiteral},
      {O::LongMovffAddresses,
       3,
       {{kLongSource, kLongDestination}},
       2,
       SecondWord::PendingMovfflSource,
       SecondWord::PendingMovfflDestination,
       0,
       1},
      {O::LongLfsrLiteral,
       2,
       {{{Fsr, {0, 4, 2}}, {AddressLiteral, {1, 0, 10}, {0, 0, 4}}}},
       2,
       SecondWord::PendingLongLfsrLiteral},
      {O::FsrLiteral, 1, {{{Fsr, {0, 6, 2}}, {Literal, {0, 0, 6}}}}, 2},
      {O::ShortLiteral, 1, {{{Literal, {0, 0, 6}}}}, 1},
      {O::IndexedToFile, 2, {{kOffset, {DataAddress, {1, 0, 12}}}}, 2, SecondWord::PendingMovsfDestination, {}, 1},
      {O::IndexedToIndexed, 2, {{kOffset, {Offset, {1, 0, 7}}}}, 2, SecondWord::PendingMovssDestination, {}, 1},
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
  InstructionSets sets;  // the instruction sets that decode these words so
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

// The rows of every instruction set, sorted by `first`; the rows of each
// set cover every word 0000h..FFFFh exactly once.
extern const std::span<const OpcodeRow> kAllOpcodeRows;
inline std::span<const OpcodeRow> OpcodeRows() { return kAllOpcodeRows; }

// Which row holds each word, in one instruction set. A flat table would
// take 64 KB for 65,536 words; but all except a few of the 256-word pages
// belong to a single row, so a row per page and a row per word for those
// few take 2 KB at most and stay in the cache.
struct OpcodeIndex {
  static constexpr std::uint8_t kMixedPage = 0xFF;  // the page's words belong to several rows
  static constexpr std::size_t kMostMixedPages = 8;
  std::array<std::uint8_t, 256> pageRow;
  std::array<std::uint8_t, 256> mixedSlot;  // of a mixed page: its rows in mixedRows, a row per word
  std::array<std::uint8_t, kMostMixedPages * 256> mixedRows;

  std::size_t Of(std::uint16_t word) const {
    const std::uint8_t page = pageRow[word >> 8];
    return page != kMixedPage ? page : mixedRows[mixedSlot[word >> 8] * 256u + (word & 0xFFu)];
  }
};
extern const std::array<OpcodeIndex, kInstructionSets> kOpcodeIndexes;
inline const OpcodeIndex& IndexOf(InstructionSet set) { return kOpcodeIndexes[static_cast<std::size_t>(set)]; }

// The row whose range holds `word` in `set`.
inline const OpcodeRow& FindOpcode(std::uint16_t word, InstructionSet set = InstructionSet::Classic) {
  return OpcodeRows()[IndexOf(set).Of(word)];
}

// The row of the first instruction with `operands`, such as the one MOVFF row.
const OpcodeRow& FirstRowWith(Operands operands);

}  // namespace p18dis
