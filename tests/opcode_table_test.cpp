/*
 * Checks that the table of opcodes gives one answer for each 16-bit word in each of the four
 * instruction sets. The rows are walked in table order to prove that they leave no gap and no
 * overlap, then FindOpcode is asked for each word and its row compared with the range it claims.
 * The last tests tie rows to the facts of their operands and pin ranges that must decode as
 * unknown.
 */
#include "decoder/opcode_table.h"

#include <gtest/gtest.h>

namespace p18dis {
namespace {

constexpr InstructionSet kEverySet[] = {InstructionSet::Classic, InstructionSet::ClassicExtended,
                                        InstructionSet::Enhanced, InstructionSet::EnhancedExtended};

TEST(OpcodeTableTest, RowsOfEachSetCoverEveryWordExactlyOnce) {
  for (const InstructionSet set : kEverySet) {
    std::uint32_t next = 0;
    for (const OpcodeRow& row : OpcodeRows()) {
      // Rows of the sets share one table, so those of other sets are skipped and the rest must
      // join up by themselves.
      if (!Holds(row.sets, set)) continue;
      ASSERT_EQ(row.first, next) << "gap or overlap before row " << row.mnemonic << " of set " << static_cast<int>(set);
      ASSERT_LE(row.first, row.last);
      next = row.last + 1u;
    }
    // After a row ending at FFFFh, next is 10000h, which needs more than 16 bits.
    EXPECT_EQ(next, 0x10000u);
  }
}

TEST(OpcodeTableTest, FindsTheRowOfEachWordInEachSet) {
  for (const InstructionSet set : kEverySet) {
    for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
      const OpcodeRow& row = FindOpcode(static_cast<std::uint16_t>(word), set);
      ASSERT_TRUE(Holds(row.sets, set)) << std::hex << word;
      ASSERT_LE(row.first, word);
      ASSERT_GE(row.last, word);
    }
  }
}

// The facts of a kind stand at its own index (checked where they are
// written); a kind that some row uses but the table lacks fails here.
TEST(OpcodeTableTest, EveryKindOfOperandsHasItsFacts) {
  for (const OpcodeRow& row : OpcodeRows()) {
    const auto kind = static_cast<std::size_t>(row.operands);
    ASSERT_LT(kind, kOperandFacts.size()) << row.mnemonic;
    EXPECT_EQ(kOperandFacts[kind].kind, row.operands) << row.mnemonic;
  }
}

TEST(OpcodeTableTest, WordsOutsideTheInstructionSetAreUnknown) {
  const std::pair<std::uint16_t, std::uint16_t> unknown[] = {
      {0x0001, 0x0002}, {0x0014, 0x00FE}, {0x0110, 0x01FF}, {0xE800, 0xEBFF}, {0xEE40, 0xEEFF}};
  for (const auto& [first, last] : unknown) {
    for (std::uint32_t word = first; word <= last; ++word) {
      const OpcodeRow& row = FindOpcode(static_cast<std::uint16_t>(word));
      ASSERT_EQ(row.operands, Operands::RawWord) << std::hex << word;
      ASSERT_EQ(row.comment, "; UNKNOWN INSTRUCTION: ") << std::hex << word;
    }
  }
}

}  // namespace
}  // namespace p18dis
