#include "decoder/opcode_table.h"

#include <algorithm>
#include <array>

namespace p18dis {
namespace {

using enum Operands;

// Which instruction sets hold a row.
constexpr InstructionSets kAll = 0xF;
constexpr InstructionSets kClassic = SetBit(InstructionSet::Classic);
constexpr InstructionSets kClassicExtended = SetBit(InstructionSet::ClassicExtended);
constexpr InstructionSets kEnhanced = SetBit(InstructionSet::Enhanced) | SetBit(InstructionSet::EnhancedExtended);
constexpr InstructionSets kEnhancedOnly = SetBit(InstructionSet::Enhanced);
constexpr InstructionSets kExtended = kClassicExtended | SetBit(InstructionSet::EnhancedExtended);
constexpr InstructionSets kExtendedOrEnhanced = kExtended | kEnhanced;

constexpr std::array kRows = std::to_array<OpcodeRow>({
    {0x0000, 0x0000, kAll, "NOP", None},
    {0x0001, 0x0002, kAll, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0x0003, 0x0003, kAll, "SLEEP", None},
    {0x0004, 0x0004, kAll, "CLRWDT", None},
    {0x0005, 0x0005, kAll, "PUSH", None},
    {0x0006, 0x0006, kAll, "POP", None},
    {0x0007, 0x0007, kAll, "DAW", None, Flow::FallsThrough, FileWrite::W},
    {0x0008, 0x0008, kAll, "TBLRD*", None},
    {0x0009, 0x0009, kAll, "TBLRD*+", None},
    {0x000A, 0x000A, kAll, "TBLRD*-", None},
    {0x000B, 0x000B, kAll, "TBLRD+*", None},
    {0x000C, 0x000C, kAll, "TBLWT*", None},
    {0x000D, 0x000D, kAll, "TBLWT*+", None},
    {0x000E, 0x000E, kAll, "TBLWT*-", None},
    {0x000F, 0x000F, kAll, "TBLWT+*", None},
    {0x0010, 0x0011, kAll, "RETFIE", FastFlag, Flow::Returns},
    {0x0012, 0x0013, kAll, "RETURN", FastFlag, Flow::Returns},
    {0x0014, 0x00FE, kClassic, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    // gpasm -y; the K42 data sheet (DS40001919), Table 41-2: CALLW in the newer cores' standard set.
    {0x0014, 0x0014, kExtendedOrEnhanced, "CALLW", None, Flow::Calls},
    {0x0015, 0x00FE, kClassicExtended, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0x0015, 0x005F, kEnhanced, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    // DS40001919, Table 41-2: MOVFFL fs,fd, 0000 0000 0110 ffff / 1111 ffff ffff ffgg / 1111 gggg gggg gggg.
    {0x0060, 0x006F, kEnhanced, "MOVFFL", LongMovffAddresses, Flow::FallsThrough, FileWrite::Always},
    {0x0070, 0x00FE, kEnhanced, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0x00FF, 0x00FF, kAll, "RESET", None, Flow::Resets},
    {0x0100, 0x010F, kClassic | kClassicExtended, "MOVLB", BankLiteral},
    {0x0110, 0x01FF, kClassic | kClassicExtended, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    // DS40001919, Table 41-2: MOVLB k, 0000 0001 00kk kkkk, a 6-bit bank.
    {0x0100, 0x013F, kEnhanced, "MOVLB", BankLiteral},
    {0x0140, 0x01FF, kEnhanced, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0x0200, 0x03FF, kAll, "MULWF", FileAccess},
    {0x0400, 0x07FF, kAll, "DECF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x0800, 0x08FF, kAll, "SUBLW", CharacterLiteral, Flow::FallsThrough, FileWrite::W},
    {0x0900, 0x09FF, kAll, "IORLW", Literal, Flow::FallsThrough, FileWrite::W},
    {0x0A00, 0x0AFF, kAll, "XORLW", CharacterLiteral, Flow::FallsThrough, FileWrite::W},
    {0x0B00, 0x0BFF, kAll, "ANDLW", Literal, Flow::FallsThrough, FileWrite::W},
    {0x0C00, 0x0CFF, kAll, "RETLW", CharacterLiteral, Flow::Returns, FileWrite::W},
    {0x0D00, 0x0DFF, kAll, "MULLW", Literal},
    {0x0E00, 0x0EFF, kAll, "MOVLW", Literal, Flow::FallsThrough, FileWrite::W},
    {0x0F00, 0x0FFF, kAll, "ADDLW", Literal, Flow::FallsThrough, FileWrite::W},
    {0x1000, 0x13FF, kAll, "IORWF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x1400, 0x17FF, kAll, "ANDWF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x1800, 0x1BFF, kAll, "XORWF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x1C00, 0x1FFF, kAll, "COMF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x2000, 0x23FF, kAll, "ADDWFC", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x2400, 0x27FF, kAll, "ADDWF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x2800, 0x2BFF, kAll, "INCF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x2C00, 0x2FFF, kAll, "DECFSZ", FileDestinationAccess, Flow::Skips, FileWrite::ByDestination},
    {0x3000, 0x33FF, kAll, "RRCF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x3400, 0x37FF, kAll, "RLCF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x3800, 0x3BFF, kAll, "SWAPF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x3C00, 0x3FFF, kAll, "INCFSZ", FileDestinationAccess, Flow::Skips, FileWrite::ByDestination},
    {0x4000, 0x43FF, kAll, "RRNCF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x4400, 0x47FF, kAll, "RLNCF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x4800, 0x4BFF, kAll, "INFSNZ", FileDestinationAccess, Flow::Skips, FileWrite::ByDestination},
    {0x4C00, 0x4FFF, kAll, "DCFSNZ", FileDestinationAccess, Flow::Skips, FileWrite::ByDestination},
    {0x5000, 0x53FF, kAll, "MOVF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x5400, 0x57FF, kAll, "SUBFWB", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x5800, 0x5BFF, kAll, "SUBWFB", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x5C00, 0x5FFF, kAll, "SUBWF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x6000, 0x61FF, kAll, "CPFSLT", FileAccess, Flow::Skips},
    {0x6200, 0x63FF, kAll, "CPFSEQ", FileAccess, Flow::Skips},
    {0x6400, 0x65FF, kAll, "CPFSGT", FileAccess, Flow::Skips},
    {0x6600, 0x67FF, kAll, "TSTFSZ", FileAccess, Flow::Skips},
    {0x6800, 0x69FF, kAll, "SETF", FileAccess, Flow::FallsThrough, FileWrite::Always},
    {0x6A00, 0x6BFF, kAll, "CLRF", FileAccess, Flow::FallsThrough, FileWrite::Always},
    {0x6C00, 0x6DFF, kAll, "NEGF", FileAccess, Flow::FallsThrough, FileWrite::Always},
    {0x6E00, 0x6FFF, kAll, "MOVWF", FileAccess, Flow::FallsThrough, FileWrite::Always},
    {0x7000, 0x7FFF, kAll, "BTG", FileBitAccess, Flow::FallsThrough, FileWrite::Always},
    {0x8000, 0x8FFF, kAll, "BSF", FileBitAccess, Flow::FallsThrough, FileWrite::Always},
    {0x9000, 0x9FFF, kAll, "BCF", FileBitAccess, Flow::FallsThrough, FileWrite::Always},
    {0xA000, 0xAFFF, kAll, "BTFSS", FileBitAccess, Flow::Skips},
    {0xB000, 0xBFFF, kAll, "BTFSC", FileBitAccess, Flow::Skips},
    {0xC000, 0xCFFF, kAll, "MOVFF", MovffAddresses, Flow::FallsThrough, FileWrite::Always},
    {0xD000, 0xD7FF, kAll, "BRA", LongBranch, Flow::Jumps},
    {0xD800, 0xDFFF, kAll, "RCALL", LongBranch, Flow::Calls},
    {0xE000, 0xE0FF, kAll, "BZ", ShortBranch, Flow::Branches},
    {0xE100, 0xE1FF, kAll, "BNZ", ShortBranch, Flow::Branches},
    {0xE200, 0xE2FF, kAll, "BC", ShortBranch, Flow::Branches},
    {0xE300, 0xE3FF, kAll, "BNC", ShortBranch, Flow::Branches},
    {0xE400, 0xE4FF, kAll, "BOV", ShortBranch, Flow::Branches},
    {0xE500, 0xE5FF, kAll, "BNOV", ShortBranch, Flow::Branches},
    {0xE600, 0xE6FF, kAll, "BN", ShortBranch, Flow::Branches},
    {0xE700, 0xE7FF, kAll, "BNN", ShortBranch, Flow::Branches},
    {0xE800, 0xEBFF, kClassic, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    // The extended set, as gpasm -y writes it for the 18F4550 and the
    // newer data sheets give it (the Q84's, 47.2.2 Extended Instruction
    // Set); ADDFSR and SUBFSR in the newer cores' standard set (the Q43's,
    // 47.1.1 Standard Instruction Set), FSR 3 there meaning the ...ULNK forms.
    {0xE800, 0xE8BF, kExtendedOrEnhanced, "ADDFSR", FsrLiteral, Flow::FallsThrough, FileWrite::Never},
    {0xE8C0, 0xE8FF, kExtended, "ADDULNK", ShortLiteral, Flow::Returns},
    {0xE8C0, 0xE8FF, kEnhancedOnly, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0xE900, 0xE9BF, kExtendedOrEnhanced, "SUBFSR", FsrLiteral, Flow::FallsThrough, FileWrite::Never},
    {0xE9C0, 0xE9FF, kExtended, "SUBULNK", ShortLiteral, Flow::Returns},
    {0xE9C0, 0xE9FF, kEnhancedOnly, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0xEA00, 0xEAFF, kExtended, "PUSHL", Literal},
    {0xEA00, 0xEBFF, kEnhancedOnly, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0xEB00, 0xEB7F, kExtended, "MOVSF", IndexedToFile, Flow::FallsThrough, FileWrite::Always},
    {0xEB80, 0xEBFF, kExtended, "MOVSS", IndexedToIndexed},
    {0xEC00, 0xEDFF, kAll, "CALL", LongCall, Flow::Calls},
    {0xEE00, 0xEE3F, kClassic | kClassicExtended, "LFSR", LfsrLiteral},
    // DS40001919, Table 41-2: LFSR f,k with a 14-bit k, 1110 1110 00ff kkkk / 1111 00kk kkkk kkkk.
    {0xEE00, 0xEE3F, kEnhanced, "LFSR", LongLfsrLiteral},
    {0xEE40, 0xEEFF, kAll, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0xEF00, 0xEFFF, kAll, "GOTO", LongJump, Flow::Jumps},
    {0xF000, 0xFFFF, kAll, "", RawWord, Flow::FallsThrough, FileWrite::Never, kNopWithCode},
});

// The index of the first row of each kind of operands.
constexpr std::array kFirstRowOf = [] {
  std::array<std::size_t, kOperandFacts.size()> first{};
  for (std::size_t kind = 0; kind < first.size(); ++kind) {
    first[kind] = static_cast<std::size_t>(
        std::find_if(kRows.begin(), kRows.end(),
                     [&](const OpcodeRow& row) { return static_cast<std::size_t>(row.operands) == kind; }) -
        kRows.begin());
  }
  return first;
}();

// The index of `set`: its rows, which tile 0000h..FFFFh in order.
constexpr OpcodeIndex IndexFor(InstructionSet set) {
  static_assert(kRows.size() < OpcodeIndex::kMixedPage, "a row's index must fit a byte");
  OpcodeIndex index{};
  std::size_t mixedPages = 0;
  std::size_t row = 0;
  // The row of `set` that holds `word`, at or after the last one found.
  const auto rowOf = [&](std::uint32_t word) {
    while (!Holds(kRows[row].sets, set) || kRows[row].last < word) ++row;
    if (kRows[row].first > word) throw "the rows of a set leave a word out";
    return static_cast<std::uint8_t>(row);
  };
  for (std::uint32_t page = 0; page < 256; ++page) {
    const std::uint8_t first = rowOf(page << 8);
    if (kRows[first].last >= (page << 8 | 0xFF)) {
      index.pageRow[page] = first;
      continue;
    }
    index.pageRow[page] = OpcodeIndex::kMixedPage;
    index.mixedSlot[page] = static_cast<std::uint8_t>(mixedPages);
    for (std::uint32_t low = 0; low < 256; ++low) index.mixedRows.at(mixedPages * 256 + low) = rowOf(page << 8 | low);
    ++mixedPages;
  }
  return index;
}

}  // namespace

constinit const std::span<const OpcodeRow> kAllOpcodeRows = kRows;

const OpcodeRow& FirstRowWith(Operands operands) { return kRows[kFirstRowOf[static_cast<std::size_t>(operands)]]; }

constexpr std::array<OpcodeIndex, kInstructionSets> kOpcodeIndexes = {
    IndexFor(InstructionSet::Classic), IndexFor(InstructionSet::ClassicExtended), IndexFor(InstructionSet::Enhanced),
    IndexFor(InstructionSet::EnhancedExtended)};

}  // namespace p18dis
