/*
 * Checks the text DecodeWord gives for instruction words, and the DecoderState it carries from one
 * word to the next. Two tables of cases feed one parameterized test, which starts from a fresh
 * state, passes the words in order and compares the joined pieces. The tests at the end call
 * DecodeWord directly, to look at the state between the words of an instruction and after it. Word
 * order matters throughout, since a pending state decides how the next word is read.
 */
#include "decoder/decode_word.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace p18dis {
namespace {

struct DecodeCase {
  const char* name;
  std::vector<std::uint16_t> words;  // one instruction: one word or two
  // Counts words, not bytes. Relative branches are worked out from it; the cases of other
  // instructions leave it at 0.
  std::int32_t currentAddress;
  std::string text;
};

// Lets GoogleTest show a failing case by its name; it is found because it stands in the same
// namespace as DecodeCase.
std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

// Decodes the words of one instruction and joins the pieces, as the lister does.
std::string Decode(const std::vector<std::uint16_t>& words, std::int32_t currentAddress) {
  // Fresh for each case, so no pending word can leak from one case into the next.
  DecoderState state;
  state.CurrentAddress = currentAddress;
  std::string text;
  // The address stays that of the first word, and a two-word instruction yields its text in two
  // pieces, such as "CALL\tL_" and "0020,FAST".
  for (auto word : words) text += DecodeWord(word, state);
  // Fails a case that lists a first word without its second, even if the text so far happened to
  // match.
  EXPECT_FALSE(state.Pending);
  return text;
}

class DecodeWordTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeWordTest, GivesTheInstructionText) {
  EXPECT_EQ(Decode(GetParam().words, GetParam().currentAddress), GetParam().text);
}

// Becomes the last part of the test's name, so the names within one table must be unique and made
// of letters, digits or underscores.
const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

// A branch target is the address plus one plus the signed offset: E0FE at 10h holds FEh, which is
// -2, so 10h + 1 - 2 gives 000F. GOTO and CALL take the low byte of the first word and put the low
// twelve bits of the second above it: EF10 and F001 give 0110. LFSR joins the low digit of the
// first word to the low byte of the second, so EE12 and F034 give 234.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, DecodeWordTest,
    ::testing::Values(DecodeCase{"Movlw", {0x0E2A}, 0, "MOVLW\tH'2A'\t\t; d'42'"},
                      DecodeCase{"MovwfNamedRegister", {0x6E81}, 0, "MOVWF\tPORTB,A"},
                      DecodeCase{"AddwfToFile", {0x2612}, 0, "ADDWF\tH'12',F,A"},
                      DecodeCase{"BsfNamedBit", {0x80D8}, 0, "BSF\tSTATUS,C,A"},
                      DecodeCase{"Return", {0x0012}, 0, "RETURN\t"},
                      DecodeCase{"ReturnFast", {0x0013}, 0, "RETURN\tFAST"},
                      DecodeCase{"Goto", {0xEF10, 0xF001}, 0, "GOTO\tL_0110"},
                      DecodeCase{"CallFast", {0xED20, 0xF000}, 0, "CALL\tL_0020,FAST"},
                      DecodeCase{"Call", {0xEC20, 0xF000}, 0, "CALL\tL_0020,"},
                      DecodeCase{"Lfsr", {0xEE12, 0xF034}, 0, "LFSR\tFSR1,H'234'"},
                      DecodeCase{"Movff", {0xC0D8, 0xFFE8}, 0, "MOVFF\tH'0D8',WREG"},
                      DecodeCase{"BzBackwards", {0xE0FE}, 0x10, "BZ\tL_000F"},
                      DecodeCase{"BraToItself", {0xD7FF}, 0x100, "BRA\tL_0100"},
                      DecodeCase{"NopWithCode", {0xF123}, 0, "db\tH'23',H'F1'\t; NOP with Code F123"},
                      DecodeCase{"Unknown", {0x0001}, 0, "db\tH'01',H'00'\t; UNKNOWN INSTRUCTION: 0001"}),
    kCaseName);

// The limits of each field. BRA has an eleven-bit offset, so D400 is -400h and at 10h gives 11h -
// 400h, printed as a 32-bit FFFFFC11. Conditional branches have eight bits: E180 at 200h gives
// 201h - 80h = 181h. Targets are padded to four digits but grow beyond them, as 10001 does.
// Register and bit names appear only with access-bank addressing; with BANKED the same number
// stays numeric, because the bank is not in the word.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DecodeWordTest,
    ::testing::Values(
        // a second word is taken whatever its upper bits
        DecodeCase{"GotoSecondWordNotFh", {0xEF10, 0x0E2A}, 0, "GOTO\tL_E2A10"},
        DecodeCase{"GotoFiveDigitTarget", {0xEFFF, 0xFFFF}, 0, "GOTO\tL_FFFFF"},
        DecodeCase{"GotoZero", {0xEF00, 0xF000}, 0, "GOTO\tL_0000"},
        DecodeCase{"BzBelowZero", {0xE0FE}, 0, "BZ\tL_FFFFFFFF"},
        DecodeCase{"BraMostNegative", {0xD400}, 0x10, "BRA\tL_FFFFFC11"},
        DecodeCase{"BraMostPositive", {0xD3FF}, 0x10, "BRA\tL_0410"},
        DecodeCase{"BzToItself", {0xE0FF}, 0x42, "BZ\tL_0042"},
        DecodeCase{"BnnMostPositive", {0xE77F}, 0, "BNN\tL_0080"},
        DecodeCase{"BnzMostNegative", {0xE180}, 0x200, "BNZ\tL_0181"},
        DecodeCase{"RcallToItself", {0xDFFF}, 7, "RCALL\tL_0007"},
        DecodeCase{"RcallPastFourDigits", {0xD801}, 0xFFFF, "RCALL\tL_10001"},
        DecodeCase{"Movlb", {0x0105}, 0, "MOVLB\tH'05'\t\t; d'5'"}, DecodeCase{"Retfie", {0x0010}, 0, "RETFIE\t"},
        DecodeCase{"RetfieFast", {0x0011}, 0, "RETFIE\tFAST"}, DecodeCase{"Reset", {0x00FF}, 0, "RESET"},
        DecodeCase{"Nop", {0x0000}, 0, "NOP"}, DecodeCase{"TblrdPreIncrement", {0x000B}, 0, "TBLRD+*"},
        DecodeCase{"TblwtPostDecrement", {0x000E}, 0, "TBLWT*-"},
        DecodeCase{"AddlwLargestLiteral", {0x0FFF}, 0, "ADDLW\tH'FF'\t\t; d'255'"},
        DecodeCase{"AddwfToW", {0x2412}, 0, "ADDWF\tH'12',W,A"},
        DecodeCase{"AddwfBanked", {0x2712}, 0, "ADDWF\tH'12',F,BANKED"},
        DecodeCase{"MulwfAccessBank", {0x0280}, 0, "MULWF\tPORTA,A"},
        DecodeCase{"MulwfBankedStaysNumeric", {0x0380}, 0, "MULWF\tH'80',BANKED"},
        DecodeCase{"ClrfBanked", {0x6BE9}, 0, "CLRF\tH'E9',BANKED"},
        DecodeCase{"BcfIntconBit", {0x9EF2}, 0, "BCF\tINTCON,GIE,A"},
        DecodeCase{"BtfscBankedBitStaysNumeric", {0xB1D8}, 0, "BTFSC\tH'D8',0,BANKED"},
        DecodeCase{"BtgUnnamedBit", {0x7E81}, 0, "BTG\tPORTB,7,A"},
        DecodeCase{"MovffBothNamed", {0xCF81, 0xFF8A}, 0, "MOVFF\tPORTB,LATB"},
        DecodeCase{"MovffBothNumeric", {0xC005, 0x0F7F}, 0, "MOVFF\tH'005',H'F7F'"},
        DecodeCase{"LfsrRegisterThree", {0xEE3F, 0xF0FF}, 0, "LFSR\tFSR3,H'FFF'"},
        DecodeCase{"LfsrSecondWordNotFh", {0xEE00, 0x1200}, 0, "LFSR\tFSR0,H'000'"},
        DecodeCase{"CallFiveDigitTarget", {0xECFF, 0xFFFF}, 0, "CALL\tL_FFFFF,"},
        DecodeCase{"NopWithCodeFFFF", {0xFFFF}, 0, "db\tH'FF',H'FF'\t; NOP with Code FFFF"},
        DecodeCase{"UnknownAfterLfsr", {0xEE40}, 0, "db\tH'40',H'EE'\t; UNKNOWN INSTRUCTION: EE40"},
        DecodeCase{"UnknownBeforeCall", {0xEBFF}, 0, "db\tH'FF',H'EB'\t; UNKNOWN INSTRUCTION: EBFF"}),
    kCaseName);

// The target's text has to wait for its upper bits, so the first word ends at "L_" and leaves its
// low byte in SavedWord and the FAST flag, bit 8 of ED20, in FastPending. The second word must
// clear both flags, or a later instruction would be read as a continuation.
TEST(DecodeWordStateTest, FirstWordReturnsOnlyTheFirstPartAndWaits) {
  DecoderState state;
  EXPECT_EQ(DecodeWord(0xED20, state), "CALL\tL_");
  EXPECT_TRUE(state.Pending);
  EXPECT_EQ(state.PendingKind, SecondWord::PendingLongTarget);
  EXPECT_EQ(state.SavedWord, 0xED20);
  EXPECT_TRUE(state.FastPending);

  EXPECT_EQ(DecodeWord(0xF000, state), "0020,FAST");
  EXPECT_FALSE(state.Pending);
  EXPECT_FALSE(state.FastPending);
}

// The first word of MOVFF already prints its whole source, so nothing needs saving and SavedWord
// still holds the LFSR word from before. PendingKind alone tells how the next word is read.
TEST(DecodeWordStateTest, MovffKeepsTheSavedWord) {
  DecoderState state;
  DecodeWord(0xEE12, state);
  DecodeWord(0xF034, state);
  EXPECT_EQ(DecodeWord(0xC0D8, state), "MOVFF\tH'0D8'");
  EXPECT_EQ(state.PendingKind, SecondWord::PendingMovffDestination);
  EXPECT_EQ(state.SavedWord, 0xEE12);
  EXPECT_EQ(DecodeWord(0xFFE8, state), ",WREG");
}

// The same word is read in two ways. While a GOTO waits, F123 supplies 123h above the saved 10h,
// giving 12310; with nothing pending it is listed as a NOP with its code.
TEST(DecodeWordStateTest, PendingWordInNopRangeIsConsumedSilently) {
  DecoderState state;
  DecodeWord(0xEF10, state);
  EXPECT_EQ(DecodeWord(0xF123, state), "12310");
  EXPECT_EQ(DecodeWord(0xF123, state), "db\tH'23',H'F1'\t; NOP with Code F123");
}

// DecodeWord only reads CurrentAddress, for two-word instructions and branches alike, so whoever
// walks through a program must advance it between words.
TEST(DecodeWordStateTest, LeavesTheAddressAlone) {
  DecoderState state;
  state.CurrentAddress = 0x1234;
  DecodeWord(0xEF10, state);
  DecodeWord(0xF001, state);
  DecodeWord(0xD7FF, state);
  EXPECT_EQ(state.CurrentAddress, 0x1234);
}

}  // namespace
}  // namespace p18dis
