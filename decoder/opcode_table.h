// The PIC18 opcode map as data: which range of first words is which
// instruction, how its operands are written and whether a second word follows.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "decoder/decoder_state.h"

namespace p18dis {

// How the operands of a first (or only) word are written after the mnemonic.
enum class Operands : std::uint8_t {
  None,                   // no operands
  FastFlag,               // FAST when bit 0 is set
  Literal,                // the low byte as a literal
  FileAccess,             // f,a
  FileDestinationAccess,  // f,d,a
  FileBitAccess,          // f,b,a
  MovffSource,            // 12-bit source address; the destination follows
  LongJumpLabel,          // "L_"; the target follows in the second word
  LfsrPrefix,             // nothing yet; register and literal follow
  LongBranch,             // 11-bit relative label
  ShortBranch,            // 8-bit relative label
  RawWord,                // no instruction: a data directive with the row's comment
};

// What the text of each kind of operands is made from.
struct OperandFacts {
  Operands kind;
  // The bits of the word the text depends on; a kind whose text needs no
  // other input can be looked up by them.
  std::uint16_t wordBits;
  // For a relative branch, the width of its signed offset from the next
  // word (the text then depends on where the instruction stands); else 0.
  std::uint8_t offsetBits;
  // A tab separates the mnemonic from the text.
  bool tabAfterMnemonic;

  constexpr bool ReadsAddress() const { return offsetBits != 0; }
};

inline constexpr std::array kOperandFacts = std::to_array<OperandFacts>({
    {Operands::None, 0x0000, 0, false},
    {Operands::FastFlag, 0x0001, 0, true},
    {Operands::Literal, 0x00FF, 0, true},
    {Operands::FileAccess, 0x01FF, 0, true},
    {Operands::FileDestinationAccess, 0x03FF, 0, true},
    {Operands::FileBitAccess, 0x0FFF, 0, true},
    {Operands::MovffSource, 0x0FFF, 0, true},
    {Operands::LongJumpLabel, 0x0000, 0, true},
    {Operands::LfsrPrefix, 0x0000, 0, true},
    {Operands::LongBranch, 0x07FF, 11, true},
    {Operands::ShortBranch, 0x00FF, 8, true},
    // The mnemonic is empty: the directive is the whole text.
    {Operands::RawWord, 0xFFFF, 0, false},
});
static_assert(std::ranges::all_of(kOperandFacts,
                                  [](const OperandFacts& facts) {
                                    return &facts - kOperandFacts.data() == static_cast<std::ptrdiff_t>(facts.kind);
                                  }),
              "kOperandFacts has one row per kind, in the order of Operands");

constexpr const OperandFacts& FactsOf(Operands kind) { return kOperandFacts[static_cast<std::size_t>(kind)]; }

// What a first word leaves in the decoder state.
struct StateChange {
  bool startsTwoWord = false;
  SecondWord awaits = SecondWord::PendingMovffDestination;
  bool savesWord = false;
  bool fast = false;
};

struct OpcodeRow {
  std::uint16_t first;
  std::uint16_t last;
  std::string_view mnemonic;
  Operands operands;
  StateChange change = {};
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
std::span<const OpcodeRow> OpcodeRows();

// The row whose range holds `word`.
const OpcodeRow& FindOpcode(std::uint16_t word);

}  // namespace p18dis
