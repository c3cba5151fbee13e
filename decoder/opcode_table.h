// The PIC18 opcode map as data: which range of first words is which
// instruction, how its operands are written and whether a second word follows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "decoder/decoder_state.h"

namespace p18dis {

// How the operands of a first (or only) word are written after the mnemonic.
enum class Operands : std::uint8_t {
  None,                   // no operands and no tab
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

// All rows, sorted by `first`, covering every word 0000h..FFFFh exactly once.
std::span<const OpcodeRow> OpcodeRows();

// The row whose range holds `word`.
const OpcodeRow& FindOpcode(std::uint16_t word);

}  // namespace p18dis
