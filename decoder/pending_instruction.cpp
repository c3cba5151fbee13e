#include "decoder/pending_instruction.h"

namespace p18dis {

Instruction PendingInstruction(const DecoderState& state, std::uint16_t second) {
  if (state.PendingKind == SecondWord::PendingMovffDestination) {
    // The state keeps no first word of MOVFF; the source it carries is written already.
    const OpcodeRow& movff = FirstRowWith(Operands::MovffAddresses);
    return Instruction(movff, movff.first, second, state.CurrentAddress);
  }
  const Operands operands = state.PendingKind == SecondWord::PendingLfsrLiteral ? Operands::LfsrLiteral
                            : state.FastPending                                 ? Operands::LongCall
                                                                                : Operands::LongJump;
  return Instruction(FirstRowWith(operands), state.SavedWord, second, state.CurrentAddress);
}

}  // namespace p18dis
