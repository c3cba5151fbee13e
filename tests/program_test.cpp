#include "model/program.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analyse.h"
#include "analysis/sweep.h"

namespace p18dis {
namespace {

void PutWords(MemoryImage& image, std::uint32_t address, std::initializer_list<std::uint16_t> words) {
  for (const std::uint16_t word : words) {
    image.Put(2 * address, static_cast<std::uint8_t>(word & 0xFF));
    image.Put(2 * address + 1, static_cast<std::uint8_t>(word >> 8));
    ++address;
  }
}

struct Seen {
  std::uint32_t address;
  std::uint8_t size;
  Decoding decoding;

  bool operator==(const Seen&) const = default;
};

std::vector<Seen> ItemsOf(const Program& program) {
  std::vector<Seen> seen;
  for (const ProgramItem& item : program.items) seen.push_back({item.Address().Value(), item.size, item.decoding});
  return seen;
}

// Each reference as its target, referrer and the label that names it.
std::vector<std::array<std::uint32_t, 3>> ReferencesOf(const Program& program) {
  std::vector<std::array<std::uint32_t, 3>> references;
  for (const Reference& reference : program.references) {
    references.push_back({reference.target.Value(), reference.referrer.Value(), reference.namedBy.Value()});
  }
  return references;
}

using References = std::vector<std::array<std::uint32_t, 3>>;

TEST(ProgramTest, CutsProgramMemoryIntoInstructionsAndDataInAddressOrder) {
  MemoryImage image;
  PutWords(image, 0,
           {0xEF10, 0xF000 /* GOTO */, 0xF123, 0xC123, 0x0E2A /* MOVFF without its second */, 0xC000,
            0xFFF9 /* MOVFF to PCL */, 0xEE12, 0xF134 /* LFSR with stray bits */, 0x6E81});
  image.Put(0x40, 0x24);            // a lone low byte
  image.Put(0x43, 0x12);            // a lone high byte
  PutWords(image, 0x30, {0xEC05});  // the image ends before the CALL's second word
  image.Put(0x300001, 0x22);        // beyond program memory
  Program program(*Part::WithDeviceData("18F452"));
  Sweep(image, program);
  using enum Decoding;
  EXPECT_EQ(ItemsOf(program), (std::vector<Seen>{{0, 2, Instruction},
                                                 {2, 1, NoInstruction},
                                                 {3, 1, NoSecondWord},
                                                 {4, 1, Instruction},
                                                 {5, 2, RefusedDestination},
                                                 {7, 2, StrayBits},
                                                 {9, 1, Instruction},
                                                 {0x20, 1, OnlyLowByte},
                                                 {0x21, 1, OnlyHighByte},
                                                 {0x30, 1, Incomplete}}));
  // A byte the image lacks is erased memory.
  EXPECT_EQ(program.items[7].instruction.Word(0), 0xFF24);
  EXPECT_EQ(program.items[8].instruction.Word(0), 0x12FF);
}

TEST(ProgramTest, RefersOnlyToTheStartsOfItems) {
  MemoryImage image;
  PutWords(image, 0x10, {0xEF20, 0xF000 /* GOTO 0020h */, 0xD7FD /* BRA 0010h */, 0xE0FD /* BZ 0011h: within */});
  PutWords(image, 0x20,
           {0xD7FF /* BRA itself */, 0xD7ED /* BRA 000Fh: outside */, 0xDFED /* RCALL 0010h */, 0x0012 /* RETURN */});
  const Program program = Analyse(image, *Part::WithDeviceData("18F452"));
  // Each referrer is named by the label at or before it in its run: there
  // the run's start, which a GOTO or BRA before it ends.
  EXPECT_EQ(ReferencesOf(program),
            (References{{0x10, 0x12, 0x12}, {0x10, 0x22, 0x22}, {0x20, 0x10, 0x10}, {0x20, 0x20, 0x20}}));
  EXPECT_TRUE(program.Labelled(WordAddress(0x10)));
  EXPECT_TRUE(program.Labelled(WordAddress(0x20)));
  EXPECT_FALSE(program.Labelled(WordAddress(0x11)));
  EXPECT_FALSE(program.Labelled(WordAddress(0x0F)));
  // A target outside program memory carries no label.
  EXPECT_FALSE(program.labelled.ContainsTarget(-1));
  EXPECT_FALSE(program.labelled.ContainsTarget(kProgramWordsEnd.Value()));
}

// References go by target, then by referrer, whatever the order of the targets' bits.
TEST(ProgramTest, OrdersReferencesByTargetThenReferrer) {
  MemoryImage image;
  PutWords(image, 0x10, {0xEF00, 0xF014 /* GOTO 1400h */});
  PutWords(image, 0x20, {0xEF01, 0xF004 /* GOTO 0401h */});
  PutWords(image, 0x30, {0xEF00, 0xF004 /* GOTO 0400h */});
  PutWords(image, 0x40, {0xEF00, 0xF014 /* GOTO 1400h */});
  PutWords(image, 0x400, {0x0012, 0x0012});
  PutWords(image, 0x1400, {0x0012});
  const Program program = Analyse(image, *Part::WithDeviceData("18F452"));
  EXPECT_EQ(ReferencesOf(program),
            (References{{0x400, 0x30, 0x30}, {0x401, 0x20, 0x20}, {0x1400, 0x10, 0x10}, {0x1400, 0x40, 0x40}}));
}

struct TextCase {
  const char* name;
  std::vector<std::uint16_t> words;  // where no flow reaches
  std::size_t textWords;             // how many of them, from the first, are text
  DataKind reason = DataKind::Text;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.name; }

class TextRunTest : public ::testing::TestWithParam<TextCase> {};

// Text is four characters or more: one to a byte, or UTF-16 with its
// characters in the low bytes or, a zero byte after each, in the high.
TEST_P(TextRunTest, FindsTextFourCharactersLongInEitherByte) {
  MemoryImage image;
  PutWords(image, 0, {0x0012});  // RETURN: nothing else is reached
  const TextCase& c = GetParam();
  std::uint32_t address = 0x100;
  for (const std::uint16_t word : c.words) PutWords(image, address++, {word});
  const Program program = Analyse(image, *Part::WithDeviceData("18F452"));
  for (const ProgramItem& item : program.items) {
    const std::uint32_t address = item.Address().Value();
    if (address < 0x100) continue;
    EXPECT_EQ(item.data == c.reason, address < 0x100 + c.textWords) << address;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TextRunTest,
    ::testing::Values(TextCase{"FourBytes", {0x6261, 0x6463, 0xFFFF}, 2},
                      TextCase{"ThreeBytes", {0x6261, 0xFF63, 0xFFFF}, 0},
                      TextCase{"FourBytesFromAnOddAddress", {0x61FF, 0x6362, 0xFF64}, 3},
                      TextCase{"Utf16InLowBytes", {0x0041, 0x0042, 0x0043, 0x0044, 0xFFFF}, 4, DataKind::Utf16Text},
                      TextCase{"Utf16InHighBytes", {0x41FF, 0x4200, 0x4300, 0x4400, 0xFF00}, 5, DataKind::Utf16Text},
                      TextCase{"ThreeUtf16Characters", {0x41FF, 0x4200, 0x4300, 0xFFFF}, 0, DataKind::Utf16Text}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramTest, NamesTheSymbolsItsInstructionsUse) {
  MemoryImage image;
  PutWords(image, 0,
           {0x6E81 /* MOVWF PORTB,A */, 0x9EF2 /* BCF INTCON,GIE,A */, 0xEE12, 0xF034 /* LFSR FSR1 */, 0xCF85,
            0xFF8A /* MOVFF SFR F85h,LATB */, 0x6F81 /* MOVWF H'81',BANKED: no bank known */,
            0x9ED8 /* BCF STATUS,7,A: no name */, 0x2412 /* ADDWF H'12',W,A */, 0x0012 /* RETURN */});
  // An instruction the model holds as data names nothing.
  PutWords(image, 0x20, {0xC000, 0xFFFF /* MOVFF to TOSU */});
  const UsedSymbols used = Analyse(image, *Part::WithDeviceData("18F452")).symbols;
  std::vector<std::string_view> operands;
  for (const OperandSymbol* symbol : used.operands) operands.push_back(symbol->name);
  EXPECT_EQ(operands, (std::vector<std::string_view>{"W", "A", "BANKED", "FSR1"}));
  EXPECT_EQ(used.Registers(), (std::map<std::uint32_t, std::string_view>{
                                  {0xF81, "PORTB"}, {0xF8A, "LATB"}, {0xFD8, "STATUS"}, {0xFF2, "INTCON"}}));
  EXPECT_EQ(used.BitNumbers(), (std::map<std::string_view, std::uint32_t>{{"GIE", 7}}));
  EXPECT_EQ(used.Bit(0xFF2, 7), "GIE");
  EXPECT_EQ(used.Bit(0xFD8, 7), std::nullopt);
}

}  // namespace
}  // namespace p18dis
