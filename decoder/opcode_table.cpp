#include "decoder/opcode_table.h"

#include <algorithm>
#include <array>

namespace p18dis {
namespace {

using enum Operands;

constexpr std::array kRows = std::to_array<OpcodeRow>({
    {0x0000, 0x0000, "NOP", None},
    {0x0001, 0x0002, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0x0003, 0x0003, "SLEEP", None},
    {0x0004, 0x0004, "CLRWDT", None},
    {0x0005, 0x0005, "PUSH", None},
    {0x0006, 0x0006, "POP", None},
    {0x0007, 0x0007, "DAW", None, Flow::FallsThrough, FileWrite::W},
    {0x0008, 0x0008, "TBLRD*", None},
    {0x0009, 0x0009, "TBLRD*+", None},
    {0x000A, 0x000A, "TBLRD*-", None},
    {0x000B, 0x000B, "TBLRD+*", None},
    {0x000C, 0x000C, "TBLWT*", None},
    {0x000D, 0x000D, "TBLWT*+", None},
    {0x000E, 0x000E, "TBLWT*-", None},
    {0x000F, 0x000F, "TBLWT+*", None},
    {0x0010, 0x0011, "RETFIE", FastFlag, Flow::Returns},
    {0x0012, 0x0013, "RETURN", FastFlag, Flow::Returns},
    {0x0014, 0x00FE, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0x00FF, 0x00FF, "RESET", None, Flow::Resets},
    {0x0100, 0x010F, "MOVLB", Literal},
    {0x0110, 0x01FF, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0x0200, 0x03FF, "MULWF", FileAccess},
    {0x0400, 0x07FF, "DECF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x0800, 0x08FF, "SUBLW", CharacterLiteral, Flow::FallsThrough, FileWrite::W},
    {0x0900, 0x09FF, "IORLW", Literal, Flow::FallsThrough, FileWrite::W},
    {0x0A00, 0x0AFF, "XORLW", CharacterLiteral, Flow::FallsThrough, FileWrite::W},
    {0x0B00, 0x0BFF, "ANDLW", Literal, Flow::FallsThrough, FileWrite::W},
    {0x0C00, 0x0CFF, "RETLW", CharacterLiteral, Flow::Returns, FileWrite::W},
    {0x0D00, 0x0DFF, "MULLW", Literal},
    {0x0E00, 0x0EFF, "MOVLW", Literal, Flow::FallsThrough, FileWrite::W},
    {0x0F00, 0x0FFF, "ADDLW", Literal, Flow::FallsThrough, FileWrite::W},
    {0x1000, 0x13FF, "IORWF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x1400, 0x17FF, "ANDWF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x1800, 0x1BFF, "XORWF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x1C00, 0x1FFF, "COMF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x2000, 0x23FF, "ADDWFC", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x2400, 0x27FF, "ADDWF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x2800, 0x2BFF, "INCF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x2C00, 0x2FFF, "DECFSZ", FileDestinationAccess, Flow::Skips, FileWrite::ByDestination},
    {0x3000, 0x33FF, "RRCF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x3400, 0x37FF, "RLCF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x3800, 0x3BFF, "SWAPF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x3C00, 0x3FFF, "INCFSZ", FileDestinationAccess, Flow::Skips, FileWrite::ByDestination},
    {0x4000, 0x43FF, "RRNCF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x4400, 0x47FF, "RLNCF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x4800, 0x4BFF, "INFSNZ", FileDestinationAccess, Flow::Skips, FileWrite::ByDestination},
    {0x4C00, 0x4FFF, "DCFSNZ", FileDestinationAccess, Flow::Skips, FileWrite::ByDestination},
    {0x5000, 0x53FF, "MOVF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x5400, 0x57FF, "SUBFWB", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x5800, 0x5BFF, "SUBWFB", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x5C00, 0x5FFF, "SUBWF", FileDestinationAccess, Flow::FallsThrough, FileWrite::ByDestination},
    {0x6000, 0x61FF, "CPFSLT", FileAccess, Flow::Skips},
    {0x6200, 0x63FF, "CPFSEQ", FileAccess, Flow::Skips},
    {0x6400, 0x65FF, "CPFSGT", FileAccess, Flow::Skips},
    {0x6600, 0x67FF, "TSTFSZ", FileAccess, Flow::Skips},
    {0x6800, 0x69FF, "SETF", FileAccess, Flow::FallsThrough, FileWrite::Always},
    {0x6A00, 0x6BFF, "CLRF", FileAccess, Flow::FallsThrough, FileWrite::Always},
    {0x6C00, 0x6DFF, "NEGF", FileAccess, Flow::FallsThrough, FileWrite::Always},
    {0x6E00, 0x6FFF, "MOVWF", FileAccess, Flow::FallsThrough, FileWrite::Always},
    {0x7000, 0x7FFF, "BTG", FileBitAccess, Flow::FallsThrough, FileWrite::Always},
    {0x8000, 0x8FFF, "BSF", FileBitAccess, Flow::FallsThrough, FileWrite::Always},
    {0x9000, 0x9FFF, "BCF", FileBitAccess, Flow::FallsThrough, FileWrite::Always},
    {0xA000, 0xAFFF, "BTFSS", FileBitAccess, Flow::Skips},
    {0xB000, 0xBFFF, "BTFSC", FileBitAccess, Flow::Skips},
    {0xC000, 0xCFFF, "MOVFF", MovffAddresses, Flow::FallsThrough, FileWrite::Always},
    {0xD000, 0xD7FF, "BRA", LongBranch, Flow::Jumps},
    {0xD800, 0xDFFF, "RCALL", LongBranch, Flow::Calls},
    {0xE000, 0xE0FF, "BZ", ShortBranch, Flow::Branches},
    {0xE100, 0xE1FF, "BNZ", ShortBranch, Flow::Branches},
    {0xE200, 0xE2FF, "BC", ShortBranch, Flow::Branches},
    {0xE300, 0xE3FF, "BNC", ShortBranch, Flow::Branches},
    {0xE400, 0xE4FF, "BOV", ShortBranch, Flow::Branches},
    {0xE500, 0xE5FF, "BNOV", ShortBranch, Flow::Branches},
    {0xE600, 0xE6FF, "BN", ShortBranch, Flow::Branches},
    {0xE700, 0xE7FF, "BNN", ShortBranch, Flow::Branches},
    {0xE800, 0xEBFF, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0xEC00, 0xEDFF, "CALL", LongCall, Flow::Calls},
    {0xEE00, 0xEE3F, "LFSR", LfsrLiteral},
    {0xEE40, 0xEEFF, "", RawWord, Flow::Undefined, FileWrite::Never, kUnknownInstruction},
    {0xEF00, 0xEFFF, "GOTO", LongJump, Flow::Jumps},
    {0xF000, 0xFFFF, "", RawWord, Flow::FallsThrough, FileWrite::Never, kNopWithCode},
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

}  // namespace

constinit const std::span<const OpcodeRow> kAllOpcodeRows = kRows;

const OpcodeRow& FirstRowWith(Operands operands) { return kRows[kFirstRowOf[static_cast<std::size_t>(operands)]]; }

constexpr OpcodeIndex kOpcodeIndex = [] {
  static_assert(kRows.size() < OpcodeIndex::kMixedPage, "a row's index must fit a byte");
  OpcodeIndex index{};
  std::size_t mixedPages = 0;
  std::size_t row = 0;  // the rows tile 0000h..FFFFh in order
  for (std::uint32_t page = 0; page < 256; ++page) {
    std::array<std::uint8_t, 256> rowOf{};
    for (std::uint32_t low = 0; low < 256; ++low) {
      while (kRows[row].last < (page << 8 | low)) ++row;
      rowOf[low] = static_cast<std::uint8_t>(row);
    }
    if (rowOf.front() == rowOf.back()) {
      index.pageRow[page] = rowOf.front();
      continue;
    }
    index.pageRow[page] = OpcodeIndex::kMixedPage;
    index.mixedSlot[page] = static_cast<std::uint8_t>(mixedPages);
    for (std::uint32_t low = 0; low < 256; ++low) index.mixedRows.at(mixedPages * 256 + low) = rowOf[low];
    ++mixedPages;
  }
  return index;
}();

}  // namespace p18dis
