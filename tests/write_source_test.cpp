#include "source/write_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "analysis/analyse.h"
#include "hex/byte_source.h"
#include "support/line_matchers.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::HasLine;
using ::testing::Not;

using Lines = std::vector<std::string>;

// An image with `words` from word address `address` on, low byte first.
void PutWords(MemoryImage& image, std::uint32_t address, std::initializer_list<std::uint16_t> words) {
  for (const std::uint16_t word : words) {
    image.Put(2 * address, static_cast<std::uint8_t>(word & 0xFF));
    image.Put(2 * address + 1, static_cast<std::uint8_t>(word >> 8));
    ++address;
  }
}

Lines SourceOf(const MemoryImage& image, const std::string& name = "firmware.hex",
               const std::string& partName = "18F452") {
  TextSink sink;
  const Part part = Part::WithDeviceData(partName).value_or(Part::WithoutDeviceData(partName));
  WriteSource(Analyse(image, part), {name, PartReason::Asked}, sink);
  return testing::TakeLines(sink);
}

// The lines after the one that starts with `heading`, up to the next empty line.
Lines Section(const Lines& lines, const std::string& heading) {
  auto line = std::find(lines.begin(), lines.end(), heading);
  if (line == lines.end()) return {"(no " + heading + ")"};
  Lines section;
  for (++line; line != lines.end() && !line->empty() && *line != "\tEND"; ++line) section.push_back(*line);
  return section;
}

// The lines of program memory, blank lines and all, up to the next region or the end.
Lines ProgramMemory(const Lines& lines) {
  auto line = std::find(lines.begin(), lines.end(), "; Program memory");
  if (line == lines.end()) return {"(no program memory)"};
  Lines section;
  for (++line; line != lines.end() && *line != "\tEND"; ++line) {
    const auto regions = {"; ID locations", "; Configuration", "; Other data", "; Device ID", "; EEPROM data"};
    if (std::find(regions.begin(), regions.end(), *line) != regions.end()) break;
    section.push_back(*line);
  }
  while (!section.empty() && section.back().empty()) section.pop_back();
  return section;
}

// A view goes to an address by the line the writer notes for each item:
// that line is the item's own, labelled or not, a two-word instruction and
// a row of data noted once, by their first byte.
TEST(SourceTextTest, NotesTheLineOfEachItemByItsByteAddress) {
  MemoryImage image;
  PutWords(image, 0, {0xEF08, 0xF000});          // GOTO 0010h
  PutWords(image, 8, {0x0E2A, 0x6E81, 0x0012});  // MOVLW, MOVWF PORTB, RETURN
  const std::string text = "Hello, world";
  for (std::size_t i = 0; i < text.size(); ++i) image.Put(0x40 + static_cast<std::uint32_t>(i), text[i]);
  std::vector<AddressLine> noted;
  TextSink sink;
  WriteSource(Analyse(image, *Part::WithDeviceData("18F452")), {"firmware.hex", PartReason::Asked, &noted}, sink);
  const Lines lines = testing::TakeLines(sink);
  const struct {
    std::uint32_t address, end;
    std::string line;
  } expected[] = {{0x00, 0x04, "C_0000\tGOTO\tC_0010"},
                  {0x10, 0x12, "C_0010\tMOVLW\tH'2A'"},
                  {0x12, 0x14, "\tMOVWF\tPORTB,A"},
                  {0x14, 0x16, "\tRETURN"},
                  {0x40, 0x4C, "\tDB\t\"Hello, world\""}};
  ASSERT_EQ(noted.size(), std::size(expected));
  for (std::size_t i = 0; i < noted.size(); ++i) {
    EXPECT_EQ(noted[i].start, ByteAddress(expected[i].address));
    EXPECT_EQ(noted[i].end, ByteAddress(expected[i].end));
    ASSERT_LT(noted[i].line, lines.size());
    EXPECT_TRUE(lines[noted[i].line].starts_with(expected[i].line)) << lines[noted[i].line];
  }
}

TEST(SourceTextTest, HeaderNamesFileAndPartAndDefinesWhatTheTextUses) {
  MemoryImage image;
  PutWords(image, 0, {0x6E81 /* MOVWF PORTB,A */, 0x9EF2 /* BCF INTCON,GIE,A */, 0xEE12, 0xF034 /* LFSR FSR1 */});
  const Lines lines = SourceOf(image, "dir/fw\n\tEND\x1B.hex");
  EXPECT_EQ(lines[0], "; dir/fw\\x0A\\x09END\\x1B.hex as assembler source, made by p18dis " P18DIS_VERSION
                      " from its memory image;");
  EXPECT_THAT(lines, HasLine("\tLIST\tP=18F452"));
  EXPECT_EQ(Section(lines, "; Operands, registers and bits"),
            (Lines{"W\tEQU\t0", "F\tEQU\t1", "A\tEQU\t0", "BANKED\tEQU\t1", "FSR1\tEQU\t1", "PORTB\tEQU\tH'F81'",
                   "INTCON\tEQU\tH'FF2'", "GIE\tEQU\t7"}));
  EXPECT_EQ(ProgramMemory(lines), (Lines{"\tORG\tH'000000'", "", "; C_0000: the reset vector", "C_0000\tMOVWF\tPORTB,A",
                                         "\tBCF\tINTCON,GIE,A", "\tLFSR\tFSR1,H'234'"}));
  EXPECT_EQ(lines.back(), "\tEND");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\tEND"), 1);
}

TEST(SourceTextTest, LabelsStandWhereInstructionsGoAndSayFromWhere) {
  MemoryImage image;
  PutWords(image, 0x10, {0xEF20, 0xF000 /* GOTO 0020h */, 0xD7FD /* BRA 0010h */, 0x0000});
  PutWords(image, 0x20, {0xD7EE /* BRA 000Fh: outside */, 0xE0EF /* BZ 0011h: within the GOTO */, 0x0012});
  PutWords(image, 0x30, {0xD000 /* BRA 0031h */, 0xD7FF /* BRA itself */});
  // Ten branches to 0031h in a row, one run with them all.
  for (std::uint32_t i = 0; i < 10; ++i) {
    PutWords(image, 0x40 + i, {static_cast<std::uint16_t>(0xE1FF - 0x40 - i + 0x31) /* BNZ 0031h */});
  }
  PutWords(image, 0x4A, {0x0012});
  const Lines program = ProgramMemory(SourceOf(image));
  // With nothing at 0, the vectors stand from the lowest address on. Labels
  // and offsets count bytes. A referrer is named by the label at or before
  // it in its run, which the run's start gets where none stands. What no
  // flow reaches but reads as code says so; what does not read as code (a
  // lone zero word, a branch into an instruction) is data.
  const Lines expected = {
      "\tORG\tH'000020'",
      "",
      "; C_0020: the reset vector; called from C_0024, which no flow reaches",
      "C_0020\tGOTO\tC_0040",
      "",
      "; No flow from the vectors reaches this: called through a pointer, or dead.",
      "C_0024\tBRA\tC_0020",
      "",
      "\tDB\tH'00',H'00'",
      "\tORG\tH'000040'",
      "; from C_0020",
      "C_0040\tBRA\t$-H'22'\t; to 001Eh, outside the image",
      "",
      "\tDB\tH'EF',H'E0',H'12',H'00'",
      "\tORG\tH'000060'",
      "",
      "; No flow from the vectors reaches this: called through a pointer, or dead.",
      "C_0060\tBRA\tC_0062",
      "",
      "; from C_0060, C_0062, C_0080, C_0080+2, C_0080+4, C_0080+6, C_0080+8, C_0080+10 and 4 more, which no flow "
      "reaches",
      "C_0062\tBRA\tC_0062",
      "",
      "\tORG\tH'000080'",
      "",
      "; No flow from the vectors reaches this: called through a pointer, or dead.",
      "C_0080\tBNZ\tC_0062",
  };
  ASSERT_GE(program.size(), expected.size());
  EXPECT_EQ(Lines(program.begin(), program.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

// Targets that no label names, from code the flow reaches: where they lie,
// in bytes, beside the number.
TEST(SourceTextTest, TargetsNoLineCarriesAreNumbers) {
  MemoryImage image;
  PutWords(image, 0,
           {0xECFF, 0xF00F /* CALL 0FFFh: outside */, 0xE0FE /* BZ 0001h: within the CALL */,
            0xE1F8 /* BNZ -4: below address 0 */, 0xEFFF, 0xFFFF /* GOTO FFFFFh: outside */});
  EXPECT_EQ(
      ProgramMemory(SourceOf(image)),
      (Lines{"\tORG\tH'000000'", "", "; C_0000: the reset vector",
             "C_0000\tCALL\tH'1FFE'\t; to 1FFEh, outside the image", "\tBZ\t$-H'2'\t; to 0002h, within an instruction",
             "\tBNZ\t$-H'E'\t; to below address 0", "\tGOTO\tH'1FFFFE'\t; to 1FFFFEh, outside the image"}));
}

// Code the CPU runs whose words gpasm would not write back is words, the
// instruction first in the comment; where no code runs, words that are no
// instruction are data like any other. MOVFF to PCL jumps: the flow ends.
TEST(SourceTextTest, WordsThatWouldNotAssembleBackAreWords) {
  MemoryImage image;
  PutWords(image, 0,
           {0xF123, 0xEE12, 0xF134 /* LFSR with stray bits */, 0xEC02, 0xF000 /* CALL 0002h: within the LFSR */, 0xCF85,
            0xFF81, 0xC000, 0xFFF9 /* MOVFF to PCL */, 0x0001, 0xC123, 0x0E2A, 0xEF10});
  image.Put(0x40, 0x24);  // a lone low byte
  image.Put(0x43, 0x12);  // a lone high byte
  EXPECT_EQ(ProgramMemory(SourceOf(image)),
            (Lines{"\tORG\tH'000000'", "", "; C_0000: the reset vector",
                   "C_0000\tDW\tH'F123'\t; NOP, as F123h: gpasm writes NOP as 0000h",
                   "\tDW\tH'EE12',H'F134'\t; LFSR FSR1,H'234': gpasm writes bits 11..8 of its second word as 0",
                   "\tCALL\tH'0004'\t; to 0004h, within an instruction", "\tMOVFF\tH'F85',PORTB",
                   "\tDW\tH'C000',H'FFF9'\t; MOVFF H'000',PCL: gpasm refuses PCL, TOSL, TOSH and TOSU as "
                   "destination",
                   "", "\tDB\tH'01',H'00',H'23',H'C1',H'2A',H'0E',H'10',H'EF'", "\tORG\tH'000040'",
                   "\tDW\tH'FF24'\t; only the low byte of this word is defined; the high byte stays erased (FFh)",
                   "\tDW\tH'12FF'\t; only the high byte of this word is defined; the low byte stays erased (FFh)"}));
}

// The comment of words gpasm would not write back names the registers as
// the part names them, as the instruction would.
TEST(SourceTextTest, CommentsOfWordsNameTheirPartsRegisters) {
  const struct {
    std::string part;
    std::initializer_list<std::uint16_t> words;
    std::string line;
  } cases[] = {
      {"18F4550",
       {0xCF6D, 0xFFF9},
       "\tDW\tH'CF6D',H'FFF9'\t; MOVFF UCON,PCL: gpasm refuses PCL, TOSL, TOSH and TOSU as destination"},
      {"18F452",
       {0xCF6D, 0xFFF9},
       "\tDW\tH'CF6D',H'FFF9'\t; MOVFF H'F6D',PCL: gpasm refuses PCL, TOSL, TOSH and TOSU as destination"},
      {"18F4550",
       {0xCF7F, 0xFFFD},
       "\tDW\tH'CF7F',H'FFFD'\t; MOVFF UEP15,TOSL: gpasm refuses PCL, TOSL, TOSH and TOSU as destination"},
      {"18F4550",
       {0xEE12, 0xF134},
       "\tDW\tH'EE12',H'F134'\t; LFSR FSR1,H'234': gpasm writes bits 11..8 of its second word as 0"},
  };
  for (const auto& c : cases) {
    MemoryImage image;
    PutWords(image, 0, c.words);
    EXPECT_THAT(ProgramMemory(SourceOf(image, "firmware.hex", c.part)), HasLine("C_0000" + c.line)) << c.part;
  }
}

// An operand through the access bank is written where it lives: the
// access RAM of the Q43 and its kin lies at 500h, as MOVFF names it.
TEST(SourceTextTest, AccessOperandsNameTheByteTheyReach) {
  const struct {
    std::string part;
    std::uint16_t word;
    std::string line;
  } cases[] = {
      {"18F452", 0x6E11, "\tMOVWF\tH'11',A"},    {"18F25K83", 0x6E11, "\tMOVWF\tH'11',A"},
      {"18F57Q43", 0x6E11, "\tMOVWF\tH'511',A"}, {"18F57Q43", 0x8A5F, "\tBSF\tH'55F',5,A"},
      {"18F57Q43", 0x6E61, "\tMOVWF\tH'461',A"}, {"18F47Q84", 0x6F11, "\tMOVWF\tH'11',BANKED"},
  };
  for (const auto& c : cases) {
    MemoryImage image;
    PutWords(image, 0, {0xEF02, 0xF000, 0x0000, c.word, 0x0012});  // GOTO 0004h; NOP; the word; RETURN
    EXPECT_THAT(ProgramMemory(SourceOf(image, "firmware.hex", c.part)), HasLine(c.line)) << c.part;
  }
}

// A compare or a return of a printable character shows it, as gpasm takes
// it or in the comment; a number shows its decimal value, but for zero.
TEST(SourceTextTest, LiteralsReadAsCharactersOrNumbers) {
  MemoryImage image;
  PutWords(image, 0,
           {0x0C41 /* RETLW 'A' */, 0x0A77 /* XORLW 'w' */, 0x0820 /* SUBLW ' ' */, 0x0A22 /* XORLW '"' */,
            0x0C27 /* RETLW '\'' */, 0x0C5C /* RETLW '\\' */, 0x080D /* SUBLW CR */, 0x0C00 /* RETLW 0 */,
            0x0E77 /* MOVLW 119 */, 0x0E00 /* MOVLW 0 */, 0x0012 /* RETURN */});
  EXPECT_EQ(ProgramMemory(SourceOf(image)),
            (Lines{"\tORG\tH'000000'",
                   "",
                   "; C_0000: the reset vector",
                   "C_0000\tRETLW\tA'A'",
                   "",
                   "; No flow from the vectors reaches this: called through a pointer, or dead.",
                   "\tXORLW\tA'w'",
                   "\tSUBLW\tA' '",
                   "\tXORLW\tH'22'\t\t; '\"'",
                   "",
                   "; C_0008: the high-priority interrupt vector",
                   "C_0008\tRETLW\tH'27'\t\t; '\\''",
                   "",
                   "; No flow from the vectors reaches this: called through a pointer, or dead.",
                   "\tRETLW\tH'5C'\t\t; '\\\\'",
                   "",
                   "; No flow from the vectors reaches this: called through a pointer, or dead.",
                   "\tSUBLW\tH'0D'\t\t; d'13'",
                   "\tRETLW\tH'00'",
                   "",
                   "; No flow from the vectors reaches this: called through a pointer, or dead.",
                   "\tMOVLW\tH'77'\t\t; d'119'",
                   "\tMOVLW\tH'00'",
                   "\tRETURN"}));
}

// Code that loads a table's address, the table (a string), UTF-16 text,
// erased words, an unreached routine, and one that holds text: what no flow
// reaches is data only where it plainly is.
MemoryImage CodeAndData() {
  MemoryImage image;
  PutWords(image, 0, {0xEF10, 0xF000 /* GOTO 0010h */});
  PutWords(image, 0x10,
           {0x0E00, 0x6EF8 /* MOVWF TBLPTRU */, 0x0E00, 0x6EF7 /* MOVWF TBLPTRH */, 0x0E40, 0x6EF6 /* MOVWF TBLPTRL */,
            0x0009 /* TBLRD*+ */, 0x0012 /* RETURN */});
  PutWords(image, 0x20, {0x6153, 0x2079, 0x6822, 0x5C69, 0x0022});  // Say "hi"
  PutWords(image, 0x30, {0x0045, 0x0072, 0x0061, 0x0073, 0x0065});  // Erase, in UTF-16
  PutWords(image, 0x38, {0xFFFF, 0xFFFF, 0xFFFF});
  PutWords(image, 0x40, {0x0E2A, 0x6E41 /* MOVWF H'41' */, 0x0012});
  // ABCDEFGH, each word an instruction, before a routine: MOVLW 80h, RETURN
  PutWords(image, 0x48, {0x4241, 0x4443, 0x4645, 0x4847, 0x0E80, 0x0012});
  return image;
}

TEST(SourceTextTest, WhatNoFlowReachesIsDataWhereItPlainlyIs) {
  const MemoryImage image = CodeAndData();
  const Program program = Analyse(image, *Part::WithDeviceData("18F452"));
  std::map<std::uint32_t, std::optional<DataKind>> reasons;
  for (const ProgramItem& item : program.items) reasons[item.Address().Value()] = item.data;
  EXPECT_EQ(reasons[0x10], std::nullopt);
  EXPECT_EQ(reasons[0x20], DataKind::Text);
  EXPECT_EQ(reasons[0x24], DataKind::Text);
  EXPECT_EQ(reasons[0x30], DataKind::Utf16Text);
  EXPECT_EQ(reasons[0x39], DataKind::Erased);
  EXPECT_EQ(reasons[0x41], std::nullopt);  // a routine called through a pointer, or dead
  // A string before a routine is no part of it.
  EXPECT_EQ(reasons[0x48], DataKind::Text);
  EXPECT_EQ(reasons[0x4C], std::nullopt);
  EXPECT_TRUE(program.DataLabelled(WordAddress(0x20)));

  const Lines lines = ProgramMemory(SourceOf(image));
  for (const char* line :
       {"C_0020\tMOVLW\tUPPER(T_0040)", "\tMOVLW\tHIGH(T_0040)", "\tMOVLW\tLOW(T_0040)",
        "; T_0040: data whose address the code loads", "T_0040\tDB\t\"Say \", H'22', \"hi\", H'5C', H'22', H'00'",
        "\tDW\tH'0045',H'0072',H'0061',H'0073',H'0065'\t; UTF-16 \"Erase\"",
        "\tDW\tH'FFFF',H'FFFF',H'FFFF'\t; erased (FFFFh)", "\tMOVWF\tH'41',A", "\tDB\t\"ABCDEFGH\""}) {
    EXPECT_THAT(lines, HasLine(line)) << line;
  }
  // The routine no flow reaches is said to be so, after a blank line.
  const auto note = std::find(lines.begin(), lines.end(),
                              "; No flow from the vectors reaches this: called through a pointer, or dead.");
  ASSERT_NE(note, lines.end());
  EXPECT_TRUE((note - 1)->empty());
}

// Bytes past the end of the part's flash are said to be so where they
// stand; those within it are not.
TEST(SourceTextTest, BytesPastTheProgramMemoryAreNamed) {
  MemoryImage image;
  PutWords(image, 0, {0x0012});
  PutWords(image, 0x3FFE, {0x1234, 0x5678});  // 7FFCh-7FFFh: the 18F452's last bytes
  PutWords(image, 0x4000, {0x9ABC});
  image.Put(0x8002, 0x01);
  const Lines program = ProgramMemory(SourceOf(image));
  const auto note = std::find(program.begin(), program.end(),
                              "; Past the end of the 18F452's program memory at 007FFFh: the part has no flash");
  ASSERT_NE(note, program.end());
  EXPECT_NE(std::find(program.begin(), note, "\tORG\tH'007FFC'"), note);
  // The row of the last bytes within ends before the note, which stands before the first beyond.
  EXPECT_EQ(*(note - 1), "\tDB\tH'34',H'12',H'78',H'56'");
  EXPECT_EQ(*(note + 3), "\tDB\tH'BC',H'9A'");
  EXPECT_EQ(*(note + 4),
            "\tDW\tH'FF01'\t; only the low byte of this word is defined; the high byte stays erased (FFh)");
}

TEST(SourceTextTest, EveryRegionUnderItsNameWithBytesAtTheirAddresses) {
  MemoryImage image;
  image.Put(0x200000, 0x01);
  image.Put(0x200001, 0x02);
  image.Put(0x200005, 0x05);
  image.Put(0x250001, 0x25);
  image.Put(0x300001, 0x22);
  image.Put(0x300002, 0x0F);
  image.Put(0x30000D, 0x40);
  image.Put(0x3FFFFF, 0x12);
  for (std::uint32_t i = 0; i < 10; ++i) image.Put(0xF00001 + i, static_cast<std::uint8_t>(i));
  const Lines lines = SourceOf(image);
  EXPECT_EQ(Section(lines, "; ID locations"),
            (Lines{"\tORG\tH'200000'", "\tDB\tH'01',H'02'", "\tORG\tH'200004'", "\tDB\tH'FF',H'05'"}));
  EXPECT_EQ(Section(lines, "; Other data"), (Lines{"\tORG\tH'250000'", "\tDB\tH'FF',H'25'"}));
  EXPECT_EQ(Section(lines, "; Configuration"),
            (Lines{"\tORG\tH'300001'", "\tDB\tH'22'\t; CONFIG1H: OSC = HS, OSCS = OFF",
                   "\tDB\tH'0F'\t; CONFIG2L: PWRT = OFF, BOR = ON, BORV = 20", "\tORG\tH'30000D'",
                   "\tDB\tH'40'\t; CONFIG7H: EBTRB = OFF"}));
  EXPECT_EQ(Section(lines, "; Device ID"), (Lines{"\tORG\tH'3FFFFE'", "\tDB\tH'FF',H'12'"}));
  EXPECT_EQ(
      Section(lines, "; EEPROM data"),
      (Lines{"\tORG\tH'F00000'", "\tDB\tH'FF',H'00',H'01',H'02',H'03',H'04',H'05',H'06'", "\tDB\tH'07',H'08',H'09'"}));
  EXPECT_THAT(lines, Not(HasLine("; Program memory")));
}

TEST(SourceTextTest, HeaderListsWhatRecordsWroteTwice) {
  MemoryByteSource source(":0400100001020304E2\n:020011000506E2\n:0100200011CE\n:0100200011CE\n");
  const Lines lines = SourceOf(ReadMemoryImage(source));
  const auto at =
      std::find(lines.begin(), lines.end(), "; Addresses that more than one record wrote; the later record won:");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), ";   000011h-000012h");
  EXPECT_EQ(*(at + 2), ";   000020h");
}

}  // namespace
}  // namespace p18dis
