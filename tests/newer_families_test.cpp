// The PIC18 families gputils does not know (K40, K42, K83, the Q series)
// and the extended set: their instructions in the listing and the source,
// their vector table, their core registers and their memory beyond the
// program.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analyse.h"
#include "decoder/decode_word.h"
#include "decoder/word_text_writer.h"
#include "hex/byte_source.h"
#include "hex/memory_image.h"
#include "listing/list_hex_file.h"
#include "listing/part_spelling.h"
#include "source/write_source.h"
#include "support/line_matchers.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::HasLine;
using ::testing::Not;

using Lines = std::vector<std::string>;

// The text DecodeWord gives `words` read one after another in `set`.
std::string Decoded(std::initializer_list<std::uint16_t> words, InstructionSet set) {
  DecoderState state;
  std::string text;
  for (const std::uint16_t word : words) text += DecodeWord(word, state, set);
  EXPECT_FALSE(state.Pending);
  return text;
}

struct DecodingCase {
  const char* name;
  InstructionSet set;
  std::vector<std::uint16_t> words;
  std::string text;
};

std::ostream& operator<<(std::ostream& out, const DecodingCase& c) { return out << c.name; }

class DecodingTest : public ::testing::TestWithParam<DecodingCase> {};

// Each later word completes the line, and the fast path writes what DecodeWord does.
TEST_P(DecodingTest, DecodesAsTheCoreRunsIt) {
  const DecodingCase& c = GetParam();
  DecoderState state;
  std::string text;
  for (const std::uint16_t word : c.words) text += DecodeWord(word, state, c.set);
  EXPECT_EQ(text, c.text);
  EXPECT_FALSE(state.Pending);

  const WordTextWriter writer(ListingSpelling(), c.set);
  DecoderState fast;
  std::string written(c.words.size() * WordTextWriter::kRoom, '\0');
  char* out = written.data();
  for (const std::uint16_t word : c.words) out = writer.Write(out, word, fast);
  written.resize(static_cast<std::size_t>(out - written.data()));
  EXPECT_EQ(written, c.text);
  EXPECT_EQ(fast, state);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, DecodingTest,
    ::testing::Values(
        // The K42 data sheet's example: MOVFFL 123h,456h is 0060h F48Ch F456h.
        DecodingCase{"Movffl", InstructionSet::Enhanced, {0x0060, 0xF48C, 0xF456}, "MOVFFL\tH'123',H'456'"},
        DecodingCase{"MovfflHighBits", InstructionSet::Enhanced, {0x006F, 0xFFFF, 0xFFFF}, "MOVFFL\tH'3FFF',H'3FFF'"},
        DecodingCase{"SixBitBank", InstructionSet::Enhanced, {0x0139}, "MOVLB\tH'39'\t\t; d'57'"},
        DecodingCase{"SixBitBankIsNoClassicInstruction",
                     InstructionSet::Classic,
                     {0x0139},
                     "db\tH'39',H'01'\t; UNKNOWN INSTRUCTION: 0139"},
        // k<13:10> in the first word, k<9:0> in the second.
        DecodingCase{"LfsrOf14Bits", InstructionSet::Enhanced, {0xEE24, 0xF234}, "LFSR\tFSR2,H'1234'"},
        DecodingCase{"LfsrOf12Bits", InstructionSet::Classic, {0xEE24, 0xF034}, "LFSR\tFSR2,H'434'"},
        DecodingCase{"AddfsrInTheNewerStandardSet", InstructionSet::Enhanced, {0xE845}, "ADDFSR\tFSR1,H'05'\t\t; d'5'"},
        DecodingCase{"CallwInTheNewerStandardSet", InstructionSet::Enhanced, {0x0014}, "CALLW"},
        DecodingCase{
            "AddulnkOnlyWithXinst", InstructionSet::Enhanced, {0xE8C7}, "db\tH'C7',H'E8'\t; UNKNOWN INSTRUCTION: E8C7"},
        DecodingCase{"AddulnkWithXinst", InstructionSet::EnhancedExtended, {0xE8C7}, "ADDULNK\tH'07'\t\t; d'7'"},
        DecodingCase{"NoMovfflOnTheClassicCore",
                     InstructionSet::ClassicExtended,
                     {0x0060},
                     "db\tH'60',H'00'\t; UNKNOWN INSTRUCTION: 0060"}),
    [](const auto& info) { return std::string(info.param.name); });

// gpasm -y is the judge of the extended set's encodings: what it assembles
// decodes back to the same instructions.
TEST(ExtendedSetTest, DecodesWhatGpasmAssembles) {
  if (testing::RunProgram({"gpasm", "-v"}).status != 0) GTEST_SKIP() << "gpasm is missing";
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"ADDFSR 1, 5", "ADDFSR\tFSR1,H'05'\t\t; d'5'"},     {"ADDULNK 7", "ADDULNK\tH'07'\t\t; d'7'"},
      {"SUBFSR 2, 0x3F", "SUBFSR\tFSR2,H'3F'\t\t; d'63'"}, {"SUBULNK 1", "SUBULNK\tH'01'\t\t; d'1'"},
      {"PUSHL 0x12", "PUSHL\tH'12'\t\t; d'18'"},           {"MOVSF [5], 0x123", "MOVSF\t[H'05'],H'123'"},
      {"MOVSS [6], [7]", "MOVSS\t[H'06'],[H'07']"},        {"CALLW", "CALLW"},
  };
  const testing::ScratchDirectory directory;
  std::string source = "\tLIST P=18F4550\n\tORG 0\n";
  for (const auto& [line, text] : lines) source += "\t" + line + "\n";
  directory.Write("x.asm", source + "\tEND\n");
  ASSERT_EQ(testing::RunProgram({"gpasm", "-y", "x.asm"}, directory.path()).status, 0);
  std::ifstream hex(directory.path() / "x.hex");
  const std::string text((std::istreambuf_iterator<char>(hex)), std::istreambuf_iterator<char>());
  MemoryByteSource input(text);
  const MemoryImage image = ReadMemoryImage(input);

  DecoderState state;
  std::string decoded;
  std::vector<std::string> instructions;
  for (auto address = image.NextDefined(0); address; address = image.NextDefined(*address + 2)) {
    decoded += DecodeWord(image.WordAt(*address).value, state, InstructionSet::ClassicExtended);
    if (state.Pending) continue;
    instructions.push_back(decoded);
    decoded.clear();
  }
  ASSERT_EQ(instructions.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(instructions[i], lines[i].second) << lines[i].first;
}

class NewerFamilyTest : public ::testing::Test {
 protected:
  // Words from byte address `address` on, low byte first.
  void Words(std::uint32_t address, std::initializer_list<std::uint16_t> words) {
    testing::PutWords(image_, address, words);
  }
  void Bytes(std::uint32_t address, std::initializer_list<std::uint8_t> bytes) {
    testing::PutBytes(image_, address, bytes);
  }

  Program Analysed(const char* part) const { return Analyse(image_, Part::WithoutDeviceData(part)); }
  Lines Source(const char* part) const {
    TextSink sink;
    WriteSource(Analysed(part), {"firmware.hex", PartReason::Asked}, sink);
    return testing::TakeLines(sink);
  }
  static bool IsCodeAt(const Program& program, std::uint32_t address) {
    const ProgramItem* item = program.ItemHolding(WordAddressOf(ByteAddress(address)));
    return item && item->IsCode();
  }
  static std::optional<DataKind> ReasonAt(const Program& program, std::uint32_t address) {
    const ProgramItem* item = program.ItemHolding(WordAddressOf(ByteAddress(address)));
    return item ? item->data : std::nullopt;
  }

  MemoryImage image_;
};

constexpr std::uint16_t kReturn = 0x0012;
constexpr std::uint16_t kRetfie = 0x0011;

// The newer core's instructions are code, their targets and banks count,
// and the source writes them as words with the instruction in the comment.
TEST_F(NewerFamilyTest, NewerInstructionsAreCodeWrittenAsWords) {
  Words(0, {0xEF40, 0xF000});           // GOTO 80h
  Words(0x80, {0xA0D8,                  // BTFSS STATUS,0,A
               0x0060, 0xF0E3, 0xFFD9,  // MOVFFL 38h,FSR2L: a skip passes all three words
               0x0139,                  // MOVLB 39h
               0x9F83,                  // BCF 83h,7,BANKED: 3983h
               0xEE04, 0xF234,          // LFSR 0,1234h
               0xEE10, 0xF056,          // LFSR 1,56h, as the classic core writes it too
               0x0014,                  // CALLW
               0x0100,                  // MOVLB 0
               kReturn});
  const Program program = Analysed("18F46K42");
  for (const std::uint32_t address : {0x82u, 0x88u, 0x8Au, 0x8Cu, 0x90u, 0x94u, 0x96u, 0x98u}) {
    EXPECT_TRUE(IsCodeAt(program, address)) << std::hex << address;
  }
  EXPECT_EQ(program.items[program.IndexAt(0x41).value()].size, 3u);

  const Lines source = Source("18F46K42");
  EXPECT_THAT(source, HasLine("C_0080\tBTFSS\tSTATUS,0,A"));
  EXPECT_THAT(source, HasLine("\tDW\tH'0060',H'F0E3',H'FFD9'\t; MOVFFL H'038',FSR2L"));
  EXPECT_THAT(source, HasLine("\tDW\tH'0139'\t; MOVLB H'39'"));
  EXPECT_THAT(source, HasLine("\tBCF\tH'3983',7,BANKED"));
  EXPECT_THAT(source, HasLine("\tDW\tH'EE04',H'F234'\t; LFSR FSR0,H'1234'"));
  EXPECT_THAT(source, HasLine("\tLFSR\tFSR1,H'056'"));
  EXPECT_THAT(source, HasLine("\tDW\tH'0014'\t; CALLW"));
  EXPECT_THAT(source, HasLine("\tMOVLB\tH'00'"));
  EXPECT_THAT(source, HasLine("STATUS\tEQU\tH'3FD8'"));
  EXPECT_THAT(source, HasLine("FSR2L\tEQU\tH'3FD9'"));
  EXPECT_THAT(source, HasLine("; Written for the 18F46K42, as asked."));
}

// The listing with the part named decodes the newer core: MOVFFL's three
// words on one line, the 6-bit bank.
TEST_F(NewerFamilyTest, ListingOfANamedNewerPartDecodesItsCore) {
  const std::string hex = testing::HexRecord(0, 0, {0x60, 0x00, 0x8C, 0xF4, 0x56, 0xF4, 0x39, 0x01}) + ":00000001FF\n";
  const Part part = Part::WithoutDeviceData("18F57Q43");
  const PartListingSpelling spelling(part);
  const WordTextWriter writer(spelling, part.Instructions(false));
  MemoryByteSource input(hex);
  TextSink sink;
  DecoderState state;
  ListHexText(input, sink, state, writer);
  EXPECT_EQ(testing::TakeLines(sink), (Lines{"L_0000\tMOVFFL\tH'123',H'456'", "L_0003\tMOVLB\tH'39'\t\t; d'57'"}));
}

// IVTBASE after a reset: the table at 0008h, its entries the handlers'
// addresses shifted right by 2; one handler inside the table is the
// compiler's default, no code of its own.
TEST_F(NewerFamilyTest, VectorTableAtItsDefaultBase) {
  Words(0, {0xEF80, 0xF000});                    // GOTO 100h
  Words(0x8, {0x0080, 0x0003, 0x0080, 0x0081});  // vectors 0 and 2: 200h; 1: Ch, inside; 3: 204h
  Words(0x100, {0xD7FF});                        // BRA $
  Words(0x200, {0x0139, kRetfie});               // MOVLB 39h; RETFIE
  Words(0x204, {kRetfie});
  const Program program = Analysed("18F25K83");
  ASSERT_TRUE(program.vectorTable);
  EXPECT_EQ(program.vectorTable->base, ByteAddress(0x8));
  EXPECT_EQ(program.vectorTable->entries, 4u);
  EXPECT_FALSE(program.vectorTable->set);
  for (std::uint32_t address = 0x8; address < 0x10; address += 2) {
    EXPECT_EQ(ReasonAt(program, address), DataKind::VectorTable) << std::hex << address;
  }
  EXPECT_TRUE(IsCodeAt(program, 0x200));
  EXPECT_TRUE(IsCodeAt(program, 0x202));
  EXPECT_TRUE(IsCodeAt(program, 0x204));

  const Lines source = Source("18F25K83");
  EXPECT_THAT(source,
              HasLine("; T_0008: the interrupt controller's vector table, each entry a handler's address shifted "
                      "right by 2; IVTBASE as after a reset"));
  EXPECT_THAT(source, HasLine("T_0008\tDW\tC_0200>>2\t; vector 0"));
  EXPECT_THAT(source, HasLine("\tDW\tH'0003'\t; vector 1: 000Ch, in this table"));
  EXPECT_THAT(source, HasLine("\tDW\tC_0204>>2\t; vector 3"));
  EXPECT_THAT(source, HasLine("; C_0200: the handler of interrupt vectors 0, 2"));
  EXPECT_THAT(source, HasLine("; C_0204: the handler of interrupt vector 3"));
}

// The start-up code moves the table: through the access bank on the K83,
// through bank 4 on the Q43.
TEST_F(NewerFamilyTest, VectorTableWhereTheStartUpCodeMovesIt) {
  struct Case {
    const char* part;
    std::initializer_list<std::uint16_t> startUp;
  };
  for (const Case& c : {Case{"18F25K83", {0x0E08, 0x6ED5, 0x0E40, 0x6ED6, 0x6AD7}},
                        Case{"18F57Q43", {0x0104, 0x0E08, 0x6F5D, 0x0E40, 0x6F5E, 0x6B5F}}}) {
    image_ = MemoryImage();
    Words(0, {0xEF80, 0xF000});  // GOTO 100h
    Words(0x100, c.startUp);
    Words(0x100 + 2 * static_cast<std::uint32_t>(c.startUp.size()), {0xD7FF});
    Words(0x4008, {0x1080, 0x1080});  // both vectors: 4200h
    Words(0x4200, {kRetfie});
    const Program program = Analysed(c.part);
    ASSERT_TRUE(program.vectorTable) << c.part;
    EXPECT_EQ(program.vectorTable->base, ByteAddress(0x4008)) << c.part;
    EXPECT_TRUE(program.vectorTable->set) << c.part;
    EXPECT_EQ(program.vectorTable->entries, 2u) << c.part;
    EXPECT_TRUE(IsCodeAt(program, 0x4200)) << c.part;
    const Lines source = Source(c.part);
    EXPECT_THAT(source, HasLine("T_4008\tDW\tC_4200>>2,C_4200>>2\t; vectors 0-1")) << c.part;
  }
}

// MVECEN clear: the two vectors at IVTBASE and 8 words on, as code.
TEST_F(NewerFamilyTest, VectorTableOffLeavesTwoVectors) {
  Words(0, {0xEF80, 0xF000});     // GOTO 100h
  Words(0x8, {0xEF00, 0xF001});   // GOTO 200h
  Words(0x18, {0xEF02, 0xF001});  // GOTO 204h
  Words(0x100, {0xD7FF});
  Words(0x200, {kRetfie, kRetfie, kRetfie});
  Bytes(0x300000, {0xFF, 0xFF, 0xF7});  // MVECEN, bit 3 of 300002h, clear
  const Program program = Analysed("18F46K42");
  EXPECT_FALSE(program.vectorTable);
  EXPECT_TRUE(IsCodeAt(program, 0x8));
  EXPECT_TRUE(IsCodeAt(program, 0x18));
  const Lines source = Source("18F46K42");
  EXPECT_THAT(source, HasLine("; C_0008: the high-priority interrupt vector"));
  EXPECT_THAT(source, HasLine("; C_0018: the low-priority interrupt vector"));
}

// The classic families keep their two vectors at 0008h and 0018h; the K40
// and Q10 have no vector table.
TEST_F(NewerFamilyTest, ClassicCoreFamiliesHaveNoVectorTable) {
  Words(0, {0xEF80, 0xF000});
  Words(0x8, {0xEF00, 0xF001});
  Words(0x100, {0xD7FF});
  Words(0x200, {kRetfie});
  for (const char* part : {"18F47Q10", "18F67K40"}) {
    const Program program = Analysed(part);
    EXPECT_FALSE(program.vectorTable) << part;
    EXPECT_TRUE(IsCodeAt(program, 0x8)) << part;
    EXPECT_EQ(program.Instructions(), InstructionSet::Classic) << part;
    EXPECT_EQ(program.part.BankBits(), 4u) << part;
  }
}

// What lies beyond program memory, as each family places and names it.
TEST_F(NewerFamilyTest, ConfigurationIdAndEepromWhereTheFamilyKeepsThem) {
  Words(0, {kReturn});
  Bytes(0x200000, {1, 2});
  Bytes(0x20003E, {3});
  Bytes(0x300000, {0xEC, 0xFD});
  Bytes(0x300009, {0x7F});
  Bytes(0x380000, {0x41, 0x42});
  const Lines q43 = Source("18F57Q43");
  EXPECT_THAT(q43, HasLine("\tDB\tH'EC'\t; CONFIG1"));
  EXPECT_THAT(q43, HasLine("\tDB\tH'7F'\t; CONFIG10"));
  EXPECT_THAT(q43, HasLine("; EEPROM data"));
  const auto ids = std::ranges::find(q43, "; ID locations");
  ASSERT_NE(ids, q43.end());
  EXPECT_EQ(std::ranges::count(q43, "; Other data"), 0) << "the Q43's 64 ID bytes and EEPROM are its own";

  const Lines k42 = Source("18F46K42");
  EXPECT_THAT(k42, HasLine("\tDB\tH'EC'\t; CONFIG1L"));
  EXPECT_THAT(k42, HasLine("\tDB\tH'7F'\t; CONFIG5H"));
  EXPECT_THAT(k42, HasLine("; Other data")) << "the K42 keeps 16 ID bytes, and its EEPROM at 310000h";
}

}  // namespace
}  // namespace p18dis
