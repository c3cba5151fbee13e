// The decoding state carried from word to word: a pending two-word
// instruction and the word address of the instruction being listed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/address.h"

namespace p18dis {

// Which later word a pending instruction waits for.
enum class SecondWord : std::uint8_t {
  PendingMovffDestination = 0,   // MOVFF
  PendingLongTarget = 1,         // GOTO and CALL
  PendingLfsrLiteral = 2,        // LFSR
  PendingMovfflSource = 3,       // the second word of MOVFFL
  PendingMovfflDestination = 4,  // its third
  PendingLongLfsrLiteral = 5,    // LFSR of the newer cores
  PendingMovsfDestination = 6,   // MOVSF
  PendingMovssDestination = 7,   // MOVSS
};
inline constexpr std::size_t kSecondWordKinds = 8;

struct DecoderState {
  bool Pending = false;
  SecondWord PendingKind = SecondWord::PendingMovffDestination;
  // First word of a pending GOTO, CALL or LFSR, or the second of MOVFFL,
  // whose third needs it; MOVFF leaves it alone.
  std::uint16_t SavedWord = 0;
  // The pending instruction is a CALL, whose text ends with its FAST operand.
  bool FastPending = false;
  // Word address of the instruction being decoded; the lister writes it
  // before every word that is not a second word.
  std::int32_t CurrentAddress = 0;

  bool operator==(const DecoderState&) const = default;

  // CurrentAddress, which the listing never makes negative, as a word address.
  WordAddress CurrentWord() const { return WordAddress(static_cast<std::uint32_t>(CurrentAddress)); }

  // Forgets a two-word instruction that is waiting for its second word.
  void ClearPending() {
    Pending = false;
    FastPending = false;
  }
};

}  // namespace p18dis
