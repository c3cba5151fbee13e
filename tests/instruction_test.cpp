/*
 * Checks how one or two program words become an instruction with numeric operands, which register
 * it writes, and how its text is put together. Decode builds the instruction for all three groups
 * of tests, looking the opcode up by the first word alone. The value tests flatten the operands
 * into pairs of kind and number, so kinds, values and order are compared at once, while the text
 * test sends instructions through a spelling that marks each operand in decimal.
 */
#include "decoder/instruction.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "decoder/instruction_text.h"

namespace p18dis {
namespace {

// The default second word F000h has the form of a second word and carries zero in its operand
// bits, so CALL EC20h gets the target 20h. The address counts words, not bytes.
Instruction Decode(std::uint16_t first, std::uint16_t second = 0xF000, std::uint32_t address = 0) {
  return Instruction(FindOpcode(first), first, second, WordAddress(address));
}

std::vector<std::pair<OperandKind, std::int32_t>> OperandsOf(const Instruction& instruction) {
  std::vector<std::pair<OperandKind, std::int32_t>> operands;
  for (std::size_t i = 0; i < instruction.OperandCount(); ++i) {
    operands.emplace_back(instruction.OperandAt(i).kind, instruction.OperandAt(i).value);
  }
  return operands;
}

struct ValueCase {
  const char* name;
  std::uint16_t first;
  std::uint16_t second;
  std::int32_t address;
  std::uint32_t size;
  Flow flow;
  std::vector<std::pair<OperandKind, std::int32_t>> operands;
};

std::ostream& operator<<(std::ostream& out, const ValueCase& c) { return out << c.name; }

class InstructionValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(InstructionValueTest, HoldsItsOperandsAsNumbers) {
  const ValueCase& c = GetParam();
  const Instruction instruction = Decode(c.first, c.second, c.address);
  EXPECT_EQ(instruction.Size(), c.size);
  EXPECT_EQ(instruction.FlowOf(), c.flow);
  EXPECT_EQ(OperandsOf(instruction), c.operands);
}

using enum OperandKind;

// Branch targets count from the next word: E0FEh at 10h holds the offset -2 and gives 10h + 1 - 2
// = 0Fh. They are neither clipped nor wrapped, so BRA can land below zero and RCALL at FFFFh
// reaches 10001h; operand values must be signed for that. GOTO and CALL take the low 8 bits of the
// target from the first word and the high 12 from the second: EF10h F001h is 110h.
INSTANTIATE_TEST_SUITE_P(
    Instructions, InstructionValueTest,
    ::testing::Values(
        ValueCase{"Nop", 0x0000, 0, 0, 1, Flow::FallsThrough, {}},
        ValueCase{"MovlwLiteral", 0x0E2A, 0, 0, 1, Flow::FallsThrough, {{Literal, 0x2A}}},
        ValueCase{"AddwfFileDestinationAccess",
                  0x2712,
                  0,
                  0,
                  1,
                  Flow::FallsThrough,
                  {{File, 0x12}, {Destination, 1}, {Access, 1}}},
        ValueCase{"BtfscSkipsWithItsBit", 0xB4D8, 0, 0, 1, Flow::Skips, {{File, 0xD8}, {Bit, 2}, {Access, 0}}},
        ValueCase{"RetlwReturnsACharacter", 0x0C41, 0, 0, 1, Flow::Returns, {{Character, 0x41}}},
        ValueCase{"RetfieFast", 0x0011, 0, 0, 1, Flow::Returns, {{Fast, 1}}},
        ValueCase{"Reset", 0x00FF, 0, 0, 1, Flow::Resets, {}},
        ValueCase{"BzBranchesBackwards", 0xE0FE, 0, 0x10, 1, Flow::Branches, {{Target, 0x0F}}},
        ValueCase{"BraBelowZero", 0xD400, 0, 0x10, 1, Flow::Jumps, {{Target, 0x10 + 1 - 1024}}},
        ValueCase{"RcallCalls", 0xD801, 0, 0xFFFF, 1, Flow::Calls, {{Target, 0x10001}}},
        ValueCase{"GotoJumps", 0xEF10, 0xF001, 0, 2, Flow::Jumps, {{Target, 0x110}}},
        ValueCase{"CallFast", 0xED20, 0xF000, 0, 2, Flow::Calls, {{Target, 0x20}, {Fast, 1}}},
        ValueCase{"CallFiveDigits", 0xECFF, 0xFFFF, 0, 2, Flow::Calls, {{Target, 0xFFFFF}, {Fast, 0}}},
        ValueCase{
            "LfsrRegisterAndAddress", 0xEE12, 0xF034, 0, 2, Flow::FallsThrough, {{Fsr, 1}, {AddressLiteral, 0x234}}},
        ValueCase{"MovffBothAddresses",
                  0xC0D8,
                  0xFFE8,
                  0,
                  2,
                  Flow::FallsThrough,
                  {{DataAddress, 0x0D8}, {DataAddress, 0xFE8}}},
        ValueCase{"UnknownIsUndefined", 0x0001, 0, 0, 1, Flow::Undefined, {{Word, 0x0001}}},
        ValueCase{"NopWithCodeRunsOn", 0xF123, 0, 0, 1, Flow::FallsThrough, {{Word, 0xF123}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
  const char* name;
  std::uint16_t first;
  std::uint16_t second;
  // Empty when the operands alone do not tell of a file register that is written.
  std::optional<std::uint32_t> written;
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c) { return out << c.name; }

class RegisterWrittenTest : public ::testing::TestWithParam<WriteCase> {};

// On the 18FXX2 the access bank reaches registers from file address 80h on.
TEST_P(RegisterWrittenTest, FollowsTheOperands) {
  EXPECT_EQ(RegisterWritten(Decode(GetParam().first, GetParam().second), 0x80), GetParam().written);
}

// With the access bank, F9h is at or above 80h and becomes FF9h, while 12h stays 012h. 6FF9h
// depends on the bank selected at run time, which the instruction does not hold, so there is no
// answer. 24F9h and 26F9h differ only in the destination bit: the first leaves its result in W.
INSTANTIATE_TEST_SUITE_P(
    Operands, RegisterWrittenTest,
    ::testing::Values(WriteCase{"MovwfPcl", 0x6EF9, 0, 0xFF9}, WriteCase{"MovwfPortb", 0x6E81, 0, 0xF81},
                      WriteCase{"AddwfPclToW", 0x24F9, 0, std::nullopt}, WriteCase{"AddwfPclToF", 0x26F9, 0, 0xFF9},
                      WriteCase{"MovwfBankedIsUncertain", 0x6FF9, 0, std::nullopt},
                      WriteCase{"MovwfRamOfTheAccessBank", 0x6E12, 0, 0x012},
                      WriteCase{"MovffToPclath", 0xC0D8, 0xFFFA, 0xFFA}, WriteCase{"BsfTosl", 0x80FD, 0, 0xFFD},
                      WriteCase{"BtfscWritesNothing", 0xB0F9, 0, std::nullopt},
                      WriteCase{"CpfseqWritesNothing", 0x62F9, 0, std::nullopt},
                      WriteCase{"MulwfWritesTheProduct", 0x02F9, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A spelling that marks each operand it is asked for, to show where each stands.
class Marking : public OperandSpelling {
 public:
  char* File(char* out, std::uint32_t file, std::uint32_t access) const override {
    return Put(out, "f" + std::to_string(file) + "a" + std::to_string(access));
  }
  char* Bit(char* out, std::uint32_t, std::uint32_t, std::uint32_t bit) const override {
    return Put(out, "b" + std::to_string(bit));
  }
  char* DataAddress(char* out, std::uint32_t address) const override { return Put(out, "x" + std::to_string(address)); }
  char* Target(char* out, const Instruction&, std::int32_t target) const override {
    return Put(out, "t" + std::to_string(target));
  }
  char* Literal(char* out, std::uint32_t value, bool character) const override {
    return Put(out, (character ? "c" : "k") + std::to_string(value));
  }
  bool KeepsEmptyOperands() const override { return false; }

 private:
  // Returns the new end and writes no terminating zero, so the caller needs the returned pointer
  // to know the length. Nothing checks the room left.
  static char* Put(char* out, const std::string& text) { return std::copy(text.begin(), text.end(), out); }
};

// Each form spells its own operands; what is left out takes no separator with it.
TEST(InstructionTextTest, WritesOperandsInOrderThroughTheSpelling) {
  const Marking marking;
  const auto text = [&](std::uint16_t first, std::uint16_t second = 0xF000) {
    char buffer[128];
    return std::string(buffer, WriteInstructionText(buffer, Decode(first, second, 5), marking));
  };
  // The last operand, A, comes from the writer and not from Marking, which shows the access bit
  // only as a0.
  EXPECT_EQ(text(0x7412), "BTG\tf18a0,b2,A");
  EXPECT_EQ(text(0xC0D8, 0xFFE8), "MOVFF\tx216,x4072");
  EXPECT_EQ(text(0xEC20), "CALL\tt32");
  EXPECT_EQ(text(0x0012), "RETURN");
  // D7FFh holds the offset -1, so at word 5 the target is 5 + 1 - 1 = 5, a branch to itself.
  EXPECT_EQ(text(0xD7FF), "BRA\tt5");
  EXPECT_EQ(text(0x0E2A), "MOVLW\tk42");
  // 77h is marked c and 2Ah above is marked k, though both are printable: the instruction, not the
  // value, decides what is a character.
  EXPECT_EQ(text(0x0A77), "XORLW\tc119");
}

}  // namespace
}  // namespace p18dis
