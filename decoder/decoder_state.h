// The decoding state carried from word to word: a pending two-word
// instruction and the word address of the instruction being listed.
#pragma once

#include <cstdint>

namespace p18dis {

// Which second word a pending two-word instruction waits for.
enum class SecondWord : std::uint8_t {
  PendingMovffDestination = 0,  // MOVFF
  PendingLongTarget = 1,        // GOTO and CALL
  PendingLfsrLiteral = 2,       // LFSR
};

struct DecoderState {
  bool Pending = false;
  SecondWord PendingKind = SecondWord::PendingMovffDestination;
  // First word of a pending GOTO, CALL or LFSR; MOVFF leaves it alone.
  std::uint16_t SavedWord = 0;
  // The pending instruction is a CALL, whose text ends with its FAST operand.
  bool FastPending = false;
  // Word address of the instruction being decoded; the lister writes it
  // before every word that is not a second word.
  std::int32_t CurrentAddress = 0;

  bool operator==(const DecoderState&) const = default;

  // Forgets a two-word instruction that is waiting for its second word.
  void ClearPending() {
    Pending = false;
    FastPending = false;
  }
};

}  // namespace p18dis
