/*
 * Pins down how operands turn into register and bit names, through three parameterised tests and
 * one loop over a whole address range. RegisterName and BitName take the low bits of an
 * instruction word, where bit 8 says whether the bank is selected, while LongRegisterName takes a
 * full 12-bit data address. Where no name applies, the expected text is the number itself, so the
 * cases pair named operands with close neighbours that must stay numeric.
 */
#include "decoder/register_names.h"

#include <gtest/gtest.h>

#include <ostream>

#include "base/text_format.h"

namespace p18dis {
namespace {

// The input is an operand with its access bit for RegisterName, but a 12-bit address for
// LongRegisterName, so 0x0D8 is STATUS to the first and plain RAM, H'0D8', to the second.
struct NameCase {
  std::uint32_t input;
  const char* text;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.text; }

class RegisterNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(RegisterNameTest, NamesAccessBankRegistersOnly) { EXPECT_EQ(RegisterName(GetParam().input), GetParam().text); }

// With bit 8 clear, file addresses from 80h up mean the special function registers at F80h and
// above, and lower ones mean RAM. With bit 8 set the bank is not known from the instruction, so
// only the number can be given: 0x6E81 keeps 081h and gives PORTB, while 0x6F81 keeps 181h and
// gives H'81'.
INSTANTIATE_TEST_SUITE_P(Operands, RegisterNameTest,
                         ::testing::Values(NameCase{0x0D8, "STATUS"}, NameCase{0x1D8, "H'D8'"},
                                           NameCase{0x07F, "H'7F'"}, NameCase{0x080, "PORTA"}, NameCase{0x000, "H'00'"},
                                           NameCase{0x100, "H'00'"}, NameCase{0x1FF, "H'FF'"}, NameCase{0x0FF, "TOSU"},
                                           NameCase{0x0C5, "SSPCON2"}, NameCase{0x0C6, "SSPCON1"},
                                           // bits above 8 belong to the opcode and are ignored
                                           NameCase{0x6E81, "PORTB"}, NameCase{0x6F81, "H'81'"}));

class LongRegisterNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(LongRegisterNameTest, NamesFromF80hUp) { EXPECT_EQ(LongRegisterName(GetParam().input), GetParam().text); }

// F7Fh and F80h lie on either side of the first named address. CFD8h shows that the bits above the
// 12-bit address are ignored, so a whole MOVFF word can be passed. This prefix must differ from
// that of the other instantiation of the same suite.
INSTANTIATE_TEST_SUITE_P(Addresses, LongRegisterNameTest,
                         ::testing::Values(NameCase{0xF7F, "H'F7F'"}, NameCase{0xF80, "PORTA"},
                                           NameCase{0x005, "H'005'"}, NameCase{0xFFF, "TOSU"},
                                           NameCase{0x0D8, "H'0D8'"}, NameCase{0xCFD8, "STATUS"},
                                           NameCase{0xFE8, "WREG"}));

// One or two entries from every sixteen addresses, so that a shifted or
// missing entry anywhere in the table shows.
INSTANTIATE_TEST_SUITE_P(TableRows, LongRegisterNameTest,
                         ::testing::Values(NameCase{0xF84, "PORTE"}, NameCase{0xF89, "LATA"}, NameCase{0xF8D, "LATE"},
                                           NameCase{0xF92, "TRISA"}, NameCase{0xF9F, "IPR1"}, NameCase{0xFA0, "PIE2"},
                                           NameCase{0xFA9, "EEADR"}, NameCase{0xFAF, "SPBRG"}, NameCase{0xFB1, "T3CON"},
                                           NameCase{0xFBF, "CCPR1H"}, NameCase{0xFC1, "ADCON1"},
                                           NameCase{0xFCF, "TMR1H"}, NameCase{0xFD0, "RCON"}, NameCase{0xFD8, "STATUS"},
                                           NameCase{0xFDF, "INDF2"}, NameCase{0xFE0, "BSR"}, NameCase{0xFEF, "INDF0"},
                                           NameCase{0xFF0, "INTCON3"}, NameCase{0xFF9, "PCL"},
                                           NameCase{0xFFC, "STKPTR"}));

TEST(AccessBankTableTest, PlaceholdersCarryTheirOwnAddress) {
  for (std::uint32_t address = 0xF80; address <= 0xFFF; ++address) {
    const std::string name = LongRegisterName(address);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Addresses with a real name are passed over; a placeholder must spell its own address, as
    // "SFR F85h" does at F85h.
    if (name.rfind("SFR ", 0) == 0) {
      EXPECT_EQ(name, "SFR " + HexText(static_cast<std::int32_t>(address), 3) + "h");
    }
  }
}

struct BitCase {
  std::uint32_t operand;  // access bit and file address
  std::uint32_t bit;
  const char* text;
};

std::ostream& operator<<(std::ostream& out, const BitCase& c) { return out << c.text; }

class BitNameTest : public ::testing::TestWithParam<BitCase> {};

TEST_P(BitNameTest, NamesBitsOfFourRegisters) {
  const BitCase& c = GetParam();
  // The bit number goes in bits 11 to 9, above the access bit and file address. For bit 2 of 0D8h
  // the word is 8000h | 400h | D8h = 84D8h, which must give "Z".
  EXPECT_EQ(BitName(0x8000 | c.bit << 9 | c.operand), c.text);
}

// The bit's number is expected in three situations: a bit without a name in a register that has
// named ones (0D8h, bit 5), a register with no named bits (081h), and a set access bit, where 1D8h
// need not be STATUS.
INSTANTIATE_TEST_SUITE_P(Bits, BitNameTest,
                         ::testing::Values(BitCase{0x0D8, 0, "C"}, BitCase{0x0D8, 2, "Z"}, BitCase{0x0D8, 4, "N"},
                                           BitCase{0x0D8, 5, "5"}, BitCase{0x1D8, 2, "2"}, BitCase{0x0F2, 7, "GIE"},
                                           BitCase{0x0F2, 1, "INT0IF"}, BitCase{0x0F1, 1, "1"},
                                           BitCase{0x0F1, 7, "RBPU"}, BitCase{0x0F1, 6, "INTEDG0"},
                                           BitCase{0x0F0, 0, "INT1IF"}, BitCase{0x0F0, 7, "INT2IP"},
                                           BitCase{0x0F0, 2, "2"}, BitCase{0x1F2, 7, "7"}, BitCase{0x081, 3, "3"},
                                           BitCase{0x0F3, 6, "6"}));

}  // namespace
}  // namespace p18dis
