#include "decoder/pending_instruction.h"

namespace p18dis {
namespace {

// The kind of operands of the instruction that awaits a word of `kind`.
Operands OperandsAwaiting(SecondWord kind, bool fast) {
  switch (kind) {
    case SecondWord::PendingMovffDestination: return Operands::MovffAddresses;
    case SecondWord::PendingLongTarget: return fast ? Operands::LongCall : Operands::LongJump;
    case SecondWord::PendingLfsrLiteral: return Operands::LfsrLiteral;
    case SecondWord::PendingMovfflSource:
    case SecondWord::PendingMovfflDestination: return Operands::LongMovffAddresses;
    case SecondWord::PendingLongLfsrLiteral: return Operands::LongLfsrLiteral;
    case SecondWord::PendingMovsfDestination: return Operands::IndexedToFile;
    case SecondWord::PendingMovssDestination: return Operands::IndexedToIndexed;
  }
  return Operands::MovffAddresses;
}

}  // namespace

Instruction PendingInstruction(const DecoderState& state, std::uint16_t word) {
  const OpcodeRow& row = FirstRowWith(OperandsAwaiting(state.PendingKind, state.FastPending));
  switch (state.PendingKind) {
    // The state keeps no first word; the operands it carries are written already.
    case SecondWord::PendingMovffDestination:
    case SecondWord::PendingMovsfDestination:
    case SecondWord::PendingMovssDestination: return Instruction(row, row.first, word, state.CurrentWord());
    // The third word's destination needs only the second before it.
    case SecondWord::PendingMovfflDestination:
      return Instruction(row, {row.first, state.SavedWord, word}, state.CurrentWord());
    case SecondWord::PendingLongTarget:
    case SecondWord::PendingLfsrLiteral:
    case SecondWord::PendingMovfflSource:
    case SecondWord::PendingLongLfsrLiteral: break;
  }
  return Instruction(row, state.SavedWord, word, state.CurrentWord());
}

}  // namespace p18dis
