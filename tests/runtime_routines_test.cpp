#include "analysis/runtime_routines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/analyse.h"
#include "analysis/routine_shape.h"
#include "source/write_source.h"
#include "support/line_matchers.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::HasLine;
using testing::TakeLines;

struct Words {
  std::uint32_t byteAddress;
  std::vector<std::uint16_t> words;
};

Program AnalyseWords(const std::vector<Words>& image, const Notes& notes = {}) {
  MemoryImage memory;
  for (const Words& stretch : image) {
    std::uint32_t address = stretch.byteAddress;
    for (const std::uint16_t word : stretch.words) {
      memory.Put(address++, static_cast<std::uint8_t>(word & 0xFF));
      memory.Put(address++, static_cast<std::uint8_t>(word >> 8));
    }
  }
  return Analyse(memory, *Part::WithDeviceData("18F452"), notes);
}

std::vector<std::string> SourceOf(const Program& program) {
  TextSink sink;
  WriteSource(program, {"runtime.hex", PartReason::Asked, nullptr}, sink);
  return TakeLines(sink);
}

const RuntimeFacts* NamedAt(const Program& program, std::uint32_t byteAddress) {
  return program.RuntimeAt(WordAddressOf(ByteAddress(byteAddress)));
}

// The reset code calls a routine at 0200h and stays: CALL 0200h, BRA $.
const Words kCallsTheRoutine = {0x0000, {0xEC00, 0xF001, 0xD7FF}};

// C18's __zero_memory, as the processor's library writes it: FSR0 from 0
// up to the bank in W, then to PRODL in the last.
const Words kZeroMemory = {0x0200,
                           {0x0E00,          // MOVLW 0
                            0x6EF3,          // MOVWF PRODL,A
                            0xEE00, 0xF000,  // LFSR FSR0,0
                            0x0E08,          // MOVLW 8: the banks of this part's RAM
                            0xD801,          // RCALL 020Eh
                            0x0012,          // RETURN
                            0x60EA,          // 020Eh: CPFSLT FSR0H,A
                            0xD002,          // BRA 0216h
                            0x6AEE,          // CLRF POSTINC0,A
                            0xD7FC,          // BRA 020Eh
                            0x50F3,          // 0216h: MOVF PRODL,W,A
                            0x60E9,          // 0218h: CPFSLT FSR0L,A
                            0x0012,          // RETURN
                            0x6AEE,          // CLRF POSTINC0,A
                            0xD7FC}};        // BRA 0218h

Words WithWord(Words words, std::size_t index, std::uint16_t word) {
  words.words[index] = word;
  return words;
}

struct ShapeCase {
  const char* name;
  std::vector<Words> image;  // the routine at 0200h, called from the reset code
  const char* shape;
};

std::ostream& operator<<(std::ostream& out, const ShapeCase& c) { return out << c.name; }

class RoutineShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RoutineShapeTest, SaysWhatTheRoutineComputes) {
  const Program program = AnalyseWords(GetParam().image);
  const std::optional<std::size_t> routine = program.IndexAt(0x100);
  ASSERT_TRUE(routine);
  EXPECT_EQ(RoutineShape(program, *routine).value_or("(none)"), GetParam().shape);
}

// Shapes leave out how the flow is steered, as compilers write it one way
// or another, and name RAM in the order of its first use.
constexpr const char* kAddsTwoBytes = "MOVF v0,W;ADDWF v1,F;MOVLW 01;ADDWFC v2,F;RETURN 00";

INSTANTIATE_TEST_SUITE_P(
    Shapes, RoutineShapeTest,
    ::testing::Values(ShapeCase{"BranchesAndRamByFirstUse",
                                {kCallsTheRoutine,
                                 {0x0200,
                                  {0x5020,  // MOVF 20h,W,A
                                   0x2621,  // ADDWF 21h,F,A
                                   0xE301,  // BNC 0208h
                                   0x0E01,  // MOVLW 1
                                   0x2222,  // 0208h: ADDWFC 22h,F,A
                                   0x0012}}},
                                "MOVF v0,W;ADDWF v1,F;MOVLW 01;ADDWFC v2,F;RETURN 00"},
                      // The same with other RAM, a test of STATUS and jumps for the
                      // branch, and NOPs as a debug build pads.
                      ShapeCase{"SkipsOfStatusAndJumpsAndNops",
                                {kCallsTheRoutine,
                                 {0x0200,
                                  {0x5040,          // MOVF 40h,W,A
                                   0x2641,          // ADDWF 41h,F,A
                                   0xB0D8,          // BTFSC STATUS,C,A
                                   0xEF08, 0xF001,  // GOTO 0210h
                                   0xFFFF,          // a NOP as the compiler pads
                                   0x0000,          // NOP
                                   0x0E01,          // MOVLW 1
                                   0x0000,          // NOP
                                   0x2242,          // 0212h: ADDWFC 42h,F,A
                                   0x0012}}},
                                kAddsTwoBytes},
                      ShapeCase{"TheSpecialFunctionRegistersByOffset",
                                {kCallsTheRoutine, {0x0200, {0xCFF5, 0xFFEE /* MOVFF TABLAT,POSTINC0 */, 0x0012}}},
                                "MOVFF sF5,sEE;RETURN 00"},
                      ShapeCase{"ARelativeCallsHelperIsTheRoutinesOwn",
                                {kCallsTheRoutine, kZeroMemory},
                                "MOVLW 00;MOVWF sF3;LFSR 00,v0;MOVLW 08;RCALL;RETURN 00;CPFSLT sEA;CLRF sEE;MOVF sF3,W;"
                                "CPFSLT sE9;RETURN 00;CLRF sEE"},
                      ShapeCase{
                          "NoneWhereItRunsOutOfTheImage", {kCallsTheRoutine, {0x0200, {0x0E01, 0x0E02}}}, "(none)"}));

// A signature of the test's own, for a routine that adds two bytes.
constexpr RuntimeFacts kAdds = {&kXc8, "___adds", "adds"};
constexpr std::array kAddsSignature = {RuntimeSignature{kAdds, kAddsTwoBytes}};

struct MatchCase {
  const char* name;
  std::vector<Words> image;
  std::vector<std::uint32_t> named;  // the byte addresses named ___adds
};

std::ostream& operator<<(std::ostream& out, const MatchCase& c) { return out << c.name; }

class SignatureTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(SignatureTest, NamesWhatMatchesWholeAndAlone) {
  Program program = AnalyseWords(GetParam().image);
  program.runtimeRoutines.clear();
  NameTheRuntime(program, kAddsSignature);
  std::vector<std::uint32_t> named;
  for (const RuntimeRoutine& routine : program.runtimeRoutines) {
    EXPECT_EQ(routine.facts->name, kAdds.name);
    named.push_back(ByteAddressOf(routine.address).Value());
  }
  EXPECT_EQ(named, GetParam().named);
}

// MOVF 20h,W; ADDWF 21h,F; MOVLW 1; ADDWFC 22h,F; RETURN: the routine at `at`.
Words Adds(std::uint32_t at, std::uint16_t third = 0x0E01) { return {at, {0x5020, 0x2621, third, 0x2222, 0x0012}}; }

INSTANTIATE_TEST_SUITE_P(
    Signatures, SignatureTest,
    ::testing::Values(
        MatchCase{"AWholeMatch", {kCallsTheRoutine, Adds(0x200)}, {0x200}},
        MatchCase{"OneInstructionOther", {kCallsTheRoutine, Adds(0x200, 0x0E02 /* MOVLW 2 */)}, {}},
        MatchCase{
            "OneInstructionMore", {kCallsTheRoutine, {0x0200, {0x5020, 0x2621, 0x0E01, 0x2222, 0x0009, 0x0012}}}, {}},
        // Two routines of one shape: which one the map names, none can tell.
        MatchCase{"TwoOfOneShape",
                  {{0x0000, {0xEC00, 0xF001, 0xEC80, 0xF001 /* CALL 0300h */, 0xD7FF}}, Adds(0x200), Adds(0x300)},
                  {}}));

TEST(RuntimeTable, NamesC18sZeroMemoryButNotARoutineThatDiffersByOneInstruction) {
  const Program program = AnalyseWords({kCallsTheRoutine, kZeroMemory});
  const RuntimeFacts* named = NamedAt(program, 0x200);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->name, "__zero_memory");
  EXPECT_EQ(named->toolchain, &kC18);
  // SETF in place of a CLRF: it no longer clears RAM.
  EXPECT_EQ(NamedAt(AnalyseWords({kCallsTheRoutine, WithWord(kZeroMemory, 9, 0x68EE)}), 0x200), nullptr);
}

TEST(RuntimeNames, TheReadersNameWins) {
  Notes notes;
  notes.SetName(ByteAddress(0x200), "clear_ram");
  const Program program = AnalyseWords({kCallsTheRoutine, kZeroMemory}, notes);
  EXPECT_EQ(NamedAt(program, 0x200), nullptr);
  const std::vector<std::string> source = SourceOf(program);
  EXPECT_THAT(source, HasLine("C_0000\tCALL\tclear_ram"));
  EXPECT_THAT(source, HasLine("; clear_ram: called from C_0000"));
}

// C18's start-up: the reset vector jumps to _startup, which sets the
// software stack, calls __zero_memory, then __init and main for ever.
const std::vector<Words> kC18StartUp = {{0x0000, {0xEF80, 0xF000}},  // GOTO 0100h
                                        {0x0100,
                                         {0xEE13, 0xF000,    // LFSR FSR1,300h
                                          0xEE23, 0xF000,    // LFSR FSR2,300h
                                          0x6AF8,            // CLRF TBLPTRU,A
                                          0xEC00, 0xF001,    // CALL 0200h
                                          0xECC0, 0xF000,    // 010Eh: CALL 0180h
                                          0xECC8, 0xF000,    // CALL 0190h
                                          0xD7FB}},          // BRA 010Eh
                                        {0x0180, {0x0012}},  // __init
                                        {0x0190, {0x0012}},  // main
                                        kZeroMemory};

TEST(StartUp, NamesC18sByTheirPlace) {
  const Program program = AnalyseWords(kC18StartUp);
  EXPECT_EQ(program.toolchain, &kC18);
  for (const auto& [address, name] : std::vector<std::pair<std::uint32_t, std::string_view>>{
           {0x000, "_entry"}, {0x100, "_startup"}, {0x180, "__init"}, {0x200, "__zero_memory"}}) {
    const RuntimeFacts* named = NamedAt(program, address);
    ASSERT_NE(named, nullptr) << std::hex << address;
    EXPECT_EQ(named->name, name);
  }
  EXPECT_EQ(NamedAt(program, 0x190), nullptr) << "main is the program's own";
}

TEST(StartUp, TheSourceNamesTheRoutinesAtTheirLabelsAndAtEveryCall) {
  const std::vector<std::string> lines = SourceOf(AnalyseWords(kC18StartUp));
  EXPECT_THAT(lines,
              HasLine("; Built with MPLAB C18, by its start-up code; its runtime routines are named where known."));
  EXPECT_THAT(lines, HasLine("; C_0200: __zero_memory, C18 runtime: clears RAM from address 0 up, bank by bank; "
                             "called from C_0100+10"));
  EXPECT_THAT(lines, HasLine("\tCALL\tC_0200\t; __zero_memory"));
  // A labelled call stands under its label, which the routine's name in its comment does not name.
  const auto label = std::ranges::find(lines, "C_010E");
  ASSERT_NE(label, lines.end());
  ASSERT_NE(label + 1, lines.end());
  EXPECT_EQ(*(label + 1), "\tCALL\tC_0180\t; __init");
}

// XC8's start-up: the reset vector jumps to start_initialization, which
// copies 4 bytes from 0300h to RAM 060h, then selects bank 0 and jumps to main.
std::vector<Words> Xc8StartUp(std::uint16_t clearsTheUpperByte = 0x6EF8 /* MOVWF TBLPTRU,A */,
                              std::uint16_t beforeTheJump = 0x0100 /* MOVLB 0 */) {
  return {{0x0000, {0xEF80, 0xF000}},  // GOTO 0100h
          {0x0100,
           {0x0E00,
            0x6EF6,  // MOVLW 0, MOVWF TBLPTRL,A
            0x0E03,
            0x6EF7,  // MOVLW 3, MOVWF TBLPTRH,A
            0x0E00,
            0x6EF8,  // MOVLW 0, MOVWF TBLPTRU,A
            0xEE00,
            0xF060,  // LFSR FSR0,60h
            0xEE10,
            0xF004,  // LFSR FSR1,4
            0x0009,  // 0114h: TBLRD*+
            0xCFF5,
            0xFFEE,              // MOVFF TABLAT,POSTINC0
            0x50E5,              // MOVF POSTDEC1,W,A
            0x50E1,              // MOVF FSR1L,W,A
            0xE1FA,              // BNZ 0114h
            0x0E00,              // MOVLW 0
            clearsTheUpperByte,  //
            beforeTheJump,       //
            0xEF00,
            0xF001}},          // GOTO 0200h
          {0x0200, {0xD7FF}},  // main
          {0x0300, {0x2211, 0x4433}}};
}

TEST(StartUp, NamesXc8sAndItsInitialisedData) {
  const Program program = AnalyseWords(Xc8StartUp());
  EXPECT_EQ(program.toolchain, &kXc8);
  const RuntimeFacts* named = NamedAt(program, 0x100);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->name, "__initialization and start_initialization");
  const std::vector<std::string> lines = SourceOf(program);
  EXPECT_THAT(lines, HasLine("T_0300\tDB\tH'11',H'22',H'33',H'44'\t; initial values of RAM 060h-063h"));
}

TEST(StartUp, NoneWithoutXc8sWayToMain) {
  for (const std::vector<Words>& image : {Xc8StartUp(0x6EF8, 0x0000 /* NOP for the MOVLB 0 */),
                                          Xc8StartUp(0x6E20 /* MOVWF 20h,A: TBLPTRU left as it was */)}) {
    const Program program = AnalyseWords(image);
    EXPECT_EQ(program.toolchain, nullptr);
    EXPECT_TRUE(program.runtimeRoutines.empty());
  }
}

}  // namespace
}  // namespace p18dis
