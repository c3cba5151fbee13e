// Code and data as the build placed them: what the analysis reads where no
// flow from the vectors reaches (USB descriptors, tables the code loads,
// tables of routines' addresses, routines no flow reaches, text), how it
// follows BSR, and how the source writes it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analyse.h"
#include "source/write_source.h"
#include "support/line_matchers.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::HasLine;
using ::testing::Not;

using Lines = std::vector<std::string>;

class CodeAndDataTest : public ::testing::Test {
 protected:
  // Words from byte address `address` on, low byte first.
  void Words(std::uint32_t address, std::initializer_list<std::uint16_t> words) {
    testing::PutWords(image_, address, words);
  }
  void Bytes(std::uint32_t address, std::initializer_list<std::uint8_t> bytes) {
    testing::PutBytes(image_, address, bytes);
  }

  Program Analysed(const char* part = "18F4550") const {
    return Analyse(image_, Part::WithDeviceData(part).value_or(Part::WithoutDeviceData(part)));
  }
  Lines Source(const char* part = "18F4550") const {
    TextSink sink;
    WriteSource(Analysed(part), {"firmware.hex", PartReason::Asked}, sink);
    return testing::TakeLines(sink);
  }

  // What the program holds at byte address `address`: what its item was read as, or none for code.
  static std::optional<DataKind> ReasonAt(const Program& program, std::uint32_t address) {
    const ProgramItem* item = program.ItemHolding(WordAddressOf(ByteAddress(address)));
    EXPECT_NE(item, nullptr) << std::hex << address;
    return item ? item->data : std::nullopt;
  }
  static bool IsCodeAt(const Program& program, std::uint32_t address) {
    const ProgramItem* item = program.ItemHolding(WordAddressOf(ByteAddress(address)));
    return item && item->IsCode();
  }

  MemoryImage image_;
};

constexpr std::uint16_t kReturn = 0x0012;

// A device descriptor, a configuration with its interface, HID and
// endpoint descriptors, the languages, a string and a HID report, packed
// from an odd address on, as C18 places its ROM data.
TEST_F(CodeAndDataTest, UsbDescriptorsAreDataAtAnyAddress) {
  Words(0, {kReturn});
  Bytes(0x101, {0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x08, 0xD8, 0x04, 0x3C, 0x00, 0x01, 0x01,
                0x01, 0x02, 0x00, 0x01,                                // device
                0x09, 0x02, 0x22, 0x00, 0x01, 0x01, 0x00, 0x80, 0x32,  // configuration, 34 bytes
                0x09, 0x04, 0x00, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00,  // interface
                0x09, 0x21, 0x11, 0x01, 0x00, 0x01, 0x22, 0x0F, 0x00,  // HID, a report of 15 bytes
                0x07, 0x05, 0x81, 0x03, 0x40, 0x00, 0x01,              // endpoint 81h
                0x04, 0x03, 0x09, 0x04,                                // languages
                0x08, 0x03, 'A',  0,    'c',  0,    'm',  0,           // "Acm"
                0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x75, 0x08, 0x81, 0x00, 0xC0});
  const Program program = Analysed();
  for (std::uint32_t address = 0x100; address < 0x101 + 18 + 34 + 4 + 8 + 14; address += 2) {
    EXPECT_EQ(ReasonAt(program, address), DataKind::Descriptor) << std::hex << address;
  }
  std::map<std::uint32_t, std::string> notes;
  for (const DataNote& note : program.dataNotes) notes[note.at.Value()] = note.text;
  EXPECT_EQ(notes[0x101], "USB device descriptor: vendor 04D8h, product 003Ch");
  EXPECT_EQ(notes[0x113], "USB configuration descriptor 1, 34 bytes in all");
  EXPECT_EQ(notes[0x11C], "interface 0, class 03h");
  EXPECT_EQ(notes[0x125], "HID descriptor, report descriptor of 15 bytes");
  EXPECT_EQ(notes[0x12E], "endpoint 81h (in)");
  EXPECT_EQ(notes[0x135], "USB string descriptor 0: languages 0409h");
  EXPECT_EQ(notes[0x139], "USB string descriptor: \"Acm\"");
  EXPECT_EQ(notes[0x141], "USB HID report descriptor");
  EXPECT_EQ(notes.size(), 8u);

  const Lines lines = Source();
  // A row starts in the word that holds a descriptor's first byte, and says where that is.
  EXPECT_THAT(lines,
              HasLine("\tDB\tH'FF',H'12',H'01',H'00',H'02',H'00',H'00',H'00',H'08',H'D8',H'04',H'3C',H'00',H'01',"
                      "H'01',H'01'\t; USB device descriptor: vendor 04D8h, product 003Ch, from 0101h"));
  EXPECT_THAT(lines, HasLine("\tDB\tH'04',H'08',H'03',H'41',H'00',H'63',H'00',H'6D'\t; USB string descriptor: "
                             "\"Acm\", from 0139h"));
}

// A chain of length and type bytes that does not add up is no configuration.
TEST_F(CodeAndDataTest, AConfigurationMustAddUp) {
  Words(0, {kReturn});
  Bytes(0x100, {0x09, 0x02, 0x20, 0x00, 0x01, 0x01, 0x00, 0x80, 0x32, 0x09, 0x04, 0x00, 0x00, 0x01,
                0x03, 0x00, 0x00, 0x00, 0x07, 0x05, 0x81, 0x03, 0x40, 0x00, 0x01, 0x55, 0x55});
  const Program program = Analysed();
  EXPECT_TRUE(program.dataNotes.empty());
  EXPECT_NE(ReasonAt(program, 0x100), DataKind::Descriptor);
}

struct LoadCase {
  const char* name;
  std::vector<std::uint16_t> code;  // from 0, the words that load the address, then RETURN
  std::uint32_t data;               // where the data is, a string
  Lines written;                    // the source's lines for the loads
};

std::ostream& operator<<(std::ostream& out, const LoadCase& c) { return out << c.name; }

class LoadedDataTest : public CodeAndDataTest, public ::testing::WithParamInterface<LoadCase> {};

// Data whose address the code loads is labelled, and the loads name it;
// the code may load a table pointer with or without its upper byte, a base
// plus an index, or store a pointer, to data at an odd address too.
TEST_P(LoadedDataTest, LabelsTheDataAndNamesItInTheLoads) {
  const LoadCase& c = GetParam();
  std::uint32_t address = 0;
  for (const std::uint16_t word : c.code) Words(std::exchange(address, address + 2), {word});
  Words(address, {kReturn});
  // After the end of something else, as strings follow one another.
  Bytes(0x200, {0, 0});
  Bytes(c.data, {'N', 'o', 't', ' ', 'c', 'o', 'd', 'e', 0});
  const Program program = Analysed();
  const WordAddress word = WordAddressOf(ByteAddress(c.data));
  EXPECT_TRUE(StartsWord(ByteAddress(c.data)) ? program.DataLabelled(word) : program.OddDataLabelled(word));
  EXPECT_EQ(ReasonAt(program, c.data), DataKind::Text);
  const Lines lines = Source();
  for (const std::string& line : c.written) EXPECT_THAT(lines, HasLine(line)) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Loads, LoadedDataTest,
    ::testing::Values(
        LoadCase{"TablePointerWhole",
                 {0x0E00, 0x6EF8 /* MOVWF TBLPTRU */, 0x0E02, 0x6EF7 /* MOVWF TBLPTRH */, 0x0E00,
                  0x6EF6 /* MOVWF TBLPTRL */, 0x0008 /* TBLRD* */},
                 0x200,
                 {"C_0000\tMOVLW\tUPPER(T_0200)", "\tMOVLW\tHIGH(T_0200)", "\tMOVLW\tLOW(T_0200)",
                  "; T_0200: data whose address the code loads"}},
        LoadCase{"TablePointerLowAndHighOnly",
                 {0x0E00, 0x6EF6 /* MOVWF TBLPTRL */, 0x0E02, 0x6EF7 /* MOVWF TBLPTRH */, 0x0008 /* TBLRD* */},
                 0x200,
                 {"C_0000\tMOVLW\tLOW(T_0200)", "\tMOVLW\tHIGH(T_0200)"}},
        LoadCase{"BasePlusIndex",
                 {0x5020 /* MOVF 20h,W */, 0x0F00 /* ADDLW low */, 0x6EF6 /* MOVWF TBLPTRL */, 0x0E02,
                  0x6EF7 /* MOVWF TBLPTRH */, 0x0E00, 0x22F7 /* ADDWFC TBLPTRH,F */, 0x0009 /* TBLRD*+ */},
                 0x200,
                 {"\tADDLW\tLOW(T_0200)", "\tMOVLW\tHIGH(T_0200)"}},
        LoadCase{"PointerInRamAtAnOddAddress",
                 {0x0E01, 0x6E16 /* MOVWF 16h */, 0x0E02, 0x6E17 /* MOVWF 17h */, 0xEC10, 0xF000 /* CALL 0020h */},
                 0x201,
                 // Rows hold whole words: the label stands for the row's second byte.
                 {"C_0000\tMOVLW\tLOW(T_0201)", "\tMOVLW\tHIGH(T_0201)",
                  "; T_0201: data whose address the code loads, from the second byte of the row below",
                  "T_0201\tEQU\t$+1", "\tDB\tH'00', \"Not code\", H'00'"}},
        LoadCase{"PointerPushedWithItsUpperByte",
                 {0x0E00, 0x6EE6 /* MOVWF POSTINC1 */, 0x0E02, 0x6EE6, 0x0E00, 0x6EE6},
                 0x200,
                 {"C_0000\tMOVLW\tLOW(T_0200)", "\tMOVLW\tHIGH(T_0200)", "\tMOVLW\tUPPER(T_0200)"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
  const char* name;
  const char* part;
  std::vector<std::pair<std::uint32_t, std::vector<std::uint16_t>>> words;  // by byte address
  std::string written;                                                      // the constant's line, a number
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) { return out << c.name; }

class NumberTest : public CodeAndDataTest, public ::testing::WithParamInterface<NumberCase> {};

// A constant that lands in data is no address for that alone: a value
// passed to a routine, an offset into a stack frame, or the vector table's
// place loaded into the table pointer stays a number, and no label cuts the data.
TEST_P(NumberTest, ConstantsWithoutEvidenceStayNumbers) {
  const NumberCase& c = GetParam();
  for (const auto& [address, words] : c.words) {
    for (std::size_t i = 0; i < words.size(); ++i) Words(address + 2 * static_cast<std::uint32_t>(i), {words[i]});
  }
  const Lines lines = Source(c.part);
  EXPECT_THAT(lines, HasLine(c.written));
  EXPECT_THAT(lines, Not(::testing::Contains(::testing::HasSubstr("(T_"))));
  EXPECT_THAT(lines, Not(::testing::Contains(::testing::HasSubstr("whose address the code loads"))));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberTest,
    ::testing::Values(
        // MOVLW 64h, MOVWF 20h, MOVLW 0, MOVWF 21h, CALL 0100h: a divisor of 100, where a table lies at 64h.
        NumberCase{"ValuePassedToARoutine",
                   "18F4550",
                   {{0x0, {0x0E64, 0x6E20, 0x0E00, 0x6E21, 0xEC80, 0xF000, 0xD7FF}},
                    {0x60, {0x1111, 0x00AB, 0x3456, 0x789A, 0xBCDE}},
                    {0x100, {0x5020, 0x0012}}},
                   "C_0000\tMOVLW\tH'64'\t\t; d'100'"},
        // The address of a frame's variable pushed as an argument: FSR2 plus 0Eh.
        NumberCase{"OffsetIntoAFrame",
                   "18F4550",
                   {{0x0, {0xEF80, 0xF000}},
                    {0xE, {0x6F4E, 0x2074, 0x6F63, 0x6564, 0x0000}},  // "Not code"
                    {0x100, {0x50D9, 0x0F0E, 0x6EE6, 0x0E00, 0x20DA, 0x6EE6, 0xD7F9}}},
                   "\tADDLW\tH'0E'\t\t; d'14'"},
        // A loop's bound in RAM, 959, just after a zero byte in data.
        NumberCase{"BoundAfterAZero",
                   "18F4550",
                   {{0x0, {0x0EBF, 0x6E20, 0x0E03, 0x6E21, 0xD7FB}}, {0x3BE, {0x1100, 0x3322, 0x5544}}},
                   "C_0000\tMOVLW\tH'BF'\t\t; d'191'"},
        // The table pointer loaded with the vector table's own place.
        NumberCase{"VectorTablesPlace",
                   "18F57Q43",
                   {{0x0, {0xEF80, 0xF000}},
                    {0x8, std::vector<std::uint16_t>(8, 0x0080)},
                    {0x100, {0x0E08, 0x6EF6, 0x0E00, 0x6EF7, 0x6AF8, 0x0008, 0xD7F9}},
                    {0x200, {0x0011}}},
                   "C_0100\tMOVLW\tH'08'\t\t; d'8'"}),
    [](const auto& info) { return std::string(info.param.name); });

// What no flow reaches is said for what it is: the padding after a
// vector's GOTO; the default handler that a compiler's vector table runs
// into through its own words; and a lone RESET or RETURN amid data is data.
TEST_F(CodeAndDataTest, NotesSayWhatHappens) {
  Words(0, {0xEF20, 0xF000 /* GOTO 0040h */, kReturn});
  Words(0x40, {0x0E80, 0x6EF6, 0x0E00, 0x6EF7, 0x0008, 0xD7FF});  // reads the table at 0080h
  Words(0x80, {0x0001, 0x0002, 0x00FF /* FFh 00h: RESET */, 0x0001, 0x0012 /* RETURN */, 0x0002});
  const Lines lines = Source();
  EXPECT_THAT(lines, HasLine("; Padding after the vector's GOTO, which never runs on to it."));
  EXPECT_THAT(lines, Not(HasLine("\tRESET")));
  EXPECT_THAT(lines, HasLine("T_0080\tDB\tH'01',H'00',H'02',H'00',H'FF',H'00',H'01',H'00',H'12',H'00',H'02',H'00'"));
}

TEST_F(CodeAndDataTest, ADefaultHandlerRunOnFromTheVectorTableHandlesItsVectors) {
  Words(0, {0xEF80, 0xF000 /* GOTO 0100h */});
  // Vectors 0, 1, 3 and 4 point to 0010h, the table's last word, which as
  // an instruction (CLRWDT) runs on into the RESET at 0012h; vector 2 has a handler of its own.
  Words(0x8, {0x0004, 0x0004, 0x0080, 0x0004, 0x0004});
  Words(0x12, {0x00FF /* RESET */});
  Words(0x100, {0xD7FF /* BRA itself */});
  Words(0x200, {0x0011 /* RETFIE FAST */});
  const Lines lines = Source("18F57Q43");
  EXPECT_THAT(lines,
              HasLine("; C_0012: the handler of interrupt vectors 0-1, 3-4, whose entries point into the table: its "
                      "words run on into this"));
  EXPECT_THAT(lines, Not(::testing::Contains(::testing::HasSubstr("No flow from the vectors reaches this"))));
}

struct TextCase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // at 0100h, where no code runs
  std::string row;                  // their first row
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.name; }

class ShortTextTest : public CodeAndDataTest, public ::testing::WithParamInterface<TextCase> {};

// Strings of three characters that their NUL ends, or that a count byte
// before them measures, are text when they read as words; other short
// runs of characters stay bytes.
TEST_P(ShortTextTest, ShortStringsAreTextWhenTheyReadAsWords) {
  const TextCase& c = GetParam();
  Words(0, {kReturn});
  for (std::size_t i = 0; i < c.bytes.size(); ++i) Bytes(0x100 + static_cast<std::uint32_t>(i), {c.bytes[i]});
  EXPECT_THAT(Source(), HasLine(c.row));
}

INSTANTIATE_TEST_SUITE_P(
    Strings, ShortTextTest,
    ::testing::Values(
        TextCase{"Terminated", {'N', 'a', 'N', 0, 'I', 'N', 'F', 0}, "\tDB\t\"NaN\", H'00'"},
        TextCase{"WithItsLineEnd", {'A', 'T', '\r', 0, 0xC8, 0x99}, "\tDB\t\"AT\", H'0D', H'00'"},
        TextCase{
            "Counted", {0x05, 'H', 'e', 'l', 'l', 'o', 0x03, 'O', 'f', 'f'}, "\tDB\tH'05', \"Hello\", H'03', \"Off\""},
        TextCase{"NoWord", {'^', '.', '^', 0, 0xC8, 0x99}, "\tDB\tH'5E',H'2E',H'5E',H'00',H'C8',H'99'"},
        TextCase{"Unended", {0x99, 'A', 'T', 'Z', 0x99, 0xC8}, "\tDB\tH'99',H'41',H'54',H'5A',H'99',H'C8'"}),
    [](const auto& info) { return std::string(info.param.name); });

// A table of routines' addresses: data, labelled, written with the
// routines' labels; the routines it holds are entries, code though no flow
// reaches them.
TEST_F(CodeAndDataTest, TablesOfRoutinesAddressesCallThem) {
  Words(0, {0xEF80, 0xF000 /* GOTO 0100h */});
  Words(0x40, {0x0050, 0x0058, 0x0060});
  Words(0x50, {0x0E01 /* MOVLW 1 */, 0x6E20 /* MOVWF 20h */, kReturn});
  Words(0x58, {0x2A20 /* INCF 20h,F */, kReturn});
  Words(0x60, {0x6A20 /* CLRF 20h */, kReturn});
  Words(0x100, {0xEC30, 0xF000 /* CALL 0060h */, 0xD7FF /* BRA itself */});
  const Program program = Analysed();
  EXPECT_EQ(ReasonAt(program, 0x40), DataKind::Addresses);
  for (const std::uint32_t routine : {0x50u, 0x58u, 0x60u}) EXPECT_TRUE(IsCodeAt(program, routine)) << routine;
  const Lines lines = Source();
  EXPECT_THAT(lines, HasLine("T_0040\tDW\tC_0050, C_0058, C_0060"));
  // A table that holds a routine's address is no caller: the note says which is which.
  EXPECT_THAT(lines, HasLine("; C_0058: its address in T_0040+2"));
  EXPECT_THAT(lines, HasLine("; C_0060: called from C_0100; its address in T_0040+4"));
}

// A USB stack's table holds its descriptors' addresses beside its
// handlers': the handler is code, with the table as its referrer, and the
// descriptors are named by their labels, at odd addresses too.
TEST_F(CodeAndDataTest, TablesOfDescriptorsAndHandlers) {
  Words(0, {0xEFC0, 0xF000 /* GOTO 0180h */});
  Words(0x40, {0x0101, 0x0060, 0x0113});
  Words(0x60, {0x0104 /* MOVLB 4 */, 0x5110 /* MOVF 10h,W,BANKED */, kReturn});
  Words(0x180, {0xD7FF /* BRA itself */});
  Bytes(0x101, {0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x08, 0xD8,
                0x04, 0x3C, 0x00, 0x01, 0x01, 0x01, 0x02, 0x00, 0x01,  // device
                0x09, 0x02, 0x12, 0x00, 0x01, 0x01, 0x00, 0x80, 0x32,
                0x09, 0x04, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00});  // configuration, 18 bytes
  const Program program = Analysed();
  EXPECT_TRUE(IsCodeAt(program, 0x60));
  const Lines lines = Source();
  EXPECT_THAT(lines, HasLine("T_0040\tDW\tT_0101, C_0060, T_0113"));
  EXPECT_THAT(lines, HasLine("; C_0060: its address in T_0040+2"));
  EXPECT_THAT(lines, HasLine("C_0060\tMOVLB\tH'04'\t\t; d'4'"));
  EXPECT_THAT(lines, HasLine("; T_0040: a table of addresses, a word each"));
  EXPECT_THAT(lines, HasLine("; T_0101: data whose address a table holds, from the second byte of the row below"));
  EXPECT_THAT(lines, HasLine("T_0101\tEQU\t$+1"));
}

// Where no flow reaches, what decodes as a routine is code, text or not; a
// string before one is no part of it; zeros, and words that read as a
// routine by chance but as none of this program's code, are data.
TEST_F(CodeAndDataTest, WhatReadsAsARoutineIsCode) {
  // Code enough for the program's own ways: MOVWF, CLRF, MOVF, MOVLW, CALL, GOTO.
  Words(0, {0xEF40, 0xF000 /* GOTO 0080h */});
  Words(0x80, {0x0E01, 0x6E21, 0x6A24, 0x5021, 0x6E23, 0x6A25, 0x0E02, 0x6E26, 0x6A27, 0xEC50, 0xF000 /* CALL 00A0h */,
               0xD7F4 /* BRA 0080h */});
  Words(0xA0, {0x5024, 0x6E21, kReturn});
  // "!n$j#n%j": MOVWF 21h, CLRF 24h, MOVWF 23h, CLRF 25h, then RETURN.
  Words(0x100, {0x6E21, 0x6A24, 0x6E23, 0x6A25, kReturn});
  // "ABCDEFGH" before a routine: instructions this program never uses.
  Words(0x120, {0x4241, 0x4443, 0x4645, 0x4847, 0x6E81 /* MOVWF PORTB */, kReturn});
  Words(0x140, {0x0000, 0x0000});
  // 01 02 03 04 05 10 12 00: MULWF, DECF, IORWF, RETURN.
  Words(0x160, {0x0201, 0x0403, 0x1005, kReturn});
  const Program program = Analysed();
  EXPECT_TRUE(IsCodeAt(program, 0x100));
  EXPECT_EQ(ReasonAt(program, 0x120), DataKind::Text);
  EXPECT_TRUE(IsCodeAt(program, 0x128));
  EXPECT_EQ(ReasonAt(program, 0x140), DataKind::Constant);
  EXPECT_EQ(ReasonAt(program, 0x160), DataKind::Constant);
  EXPECT_EQ(ReasonAt(program, 0x166), DataKind::Constant);
  const Lines lines = Source();
  EXPECT_THAT(lines, HasLine("\tDB\t\"ABCDEFGH\""));
  EXPECT_THAT(lines, HasLine("\tDB\tH'01',H'02',H'03',H'04',H'05',H'10',H'12',H'00'"));
}

// Strings stay whole at any address: the zero before one that starts at an
// odd address goes with it; UTF-16 text at an odd address is one row.
TEST_F(CodeAndDataTest, StringsStayWhole) {
  Words(0, {kReturn});
  Bytes(0x100, {0, 'T', 'e', 'c', 'l', 'a', 0, 'M', 'o', 'v', 'i', 'e', 'n', 'd', 'o', 0});
  Bytes(0x140, {0x55, 'E', 0, 'r', 0, 'a', 0, 's', 0, 'e', 0, 0});
  const Lines lines = Source();
  EXPECT_THAT(lines, HasLine("\tDB\tH'00', \"Tecla\""));
  EXPECT_THAT(lines, HasLine("\tDB\tH'00', \"Moviendo\", H'00'"));
  EXPECT_THAT(lines, HasLine("\tDB\tH'55',H'45',H'00',H'72',H'00',H'61',H'00',H'73',H'00',H'65',H'00',H'00'"
                             "\t; UTF-16 \"Erase\""));
}

// BSR is followed from MOVLB, MOVWF BSR with W known and CLRF BSR, and
// across a branch where every way in agrees; a banked operand then names
// its register, or its whole address. A call leaves the bank unknown.
struct JumpTableCase {
  const char* name;
  std::vector<std::uint16_t> code;  // from 0: the computed jump and its table, then what follows
  Lines written;                    // in order, among the program's lines
};

std::ostream& operator<<(std::ostream& out, const JumpTableCase& c) { return out << c.name; }

class JumpTableTest : public CodeAndDataTest, public ::testing::WithParamInterface<JumpTableCase> {};

// A computed jump goes to every entry of its table: each is code the flow
// reaches, in the bank selected before the jump; an entry of a table of
// blocks (a stride that MULLW multiplies the index by) is labelled and
// names the jump.
TEST_P(JumpTableTest, FollowsEveryEntryWithItsBank) {
  const JumpTableCase& c = GetParam();
  for (std::size_t i = 0; i < c.code.size(); ++i) Words(2 * static_cast<std::uint32_t>(i), {c.code[i]});
  const Lines lines = Source();
  EXPECT_THAT(lines, Not(::testing::Contains(::testing::HasSubstr("No flow from the vectors reaches this"))));
  auto from = lines.begin();
  for (const std::string& line : c.written) {
    const auto found = std::find(from, lines.end(), line);
    EXPECT_NE(found, lines.end()) << "no line, or out of order: " << line;
    if (found != lines.end()) from = found + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, JumpTableTest,
                         ::testing::Values(
                             // MOVLB 1, MOVF 20h,W,A, MULLW 6, MOVF PRODL,W,A, ADDWF PCL,F,A; three blocks of 6 bytes.
                             JumpTableCase{
                                 "BlocksOfAStride",
                                 {0x0101, 0x5020, 0x0D06, 0x50F3, 0x26F9, 0x5193 /* MOVF 93h,W,BANKED */, 0x6E21,
                                  0x0012, 0x5194, 0x6E21, 0x0012, 0x5195, 0xEF00, 0xF000 /* GOTO 0000h */},
                                 {"C_000A\tMOVF\tH'193',W,BANKED", "; from C_0000+8", "C_0010\tMOVF\tH'194',W,BANKED",
                                  "; from C_0000+8", "C_0016\tMOVF\tH'195',W,BANKED"}},
                             // MOVLB 2, RLNCF 20h,W,A, ADDWF PCL,F,A; BRA, BRA, RESET, RETURN as entries.
                             JumpTableCase{"SingleInstructions",
                                           {0x0102, 0x4420, 0x26F9, 0xD003 /* BRA 000Eh */, 0xD002, 0x00FF /* RESET */,
                                            0x0012, 0x5193 /* MOVF 93h,W,BANKED */, 0x0012},
                                           {"\tRESET", "\tRETURN", "C_000E\tMOVF\tH'293',W,BANKED"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodeAndDataTest, BanksNameBankedOperands) {
  Words(0, {0x010F /* MOVLB 0Fh */, 0x8971 /* BSF 71h,4,BANKED */, 0xE001 /* BZ +1 */, 0x010F /* MOVLB 0Fh */,
            0x6B71 /* CLRF 71h,BANKED: both ways agree */, 0x0101 /* MOVLB 1 */, 0xE001 /* BZ +1 */,
            0x0102 /* MOVLB 2 */, 0x6BCA /* CLRF CAh,BANKED: the ways disagree */, 0x0E03 /* MOVLW 3 */,
            0x6EE0 /* MOVWF BSR */, 0x6BCA /* CLRF CAh,BANKED */, 0x6AE0 /* CLRF BSR */, 0x6B10 /* CLRF 10h,BANKED */,
            0xEC20, 0xF000 /* CALL 0040h */, 0x6B10 /* CLRF 10h,BANKED */, 0xD7FF /* BRA itself */});
  Words(0x40, {kReturn});
  const Program program = Analysed();
  const Lines lines = Source();
  const Lines expected = {"C_0000\tMOVLB\tH'0F'\t\t; d'15'",
                          "\tBSF\tUEP1,EPHSHK,BANKED",
                          "\tBZ\tC_0008",
                          "\tMOVLB\tH'0F'\t\t; d'15'",
                          "; from C_0000+4",
                          "C_0008\tCLRF\tUEP1,BANKED",
                          "\tMOVLB\tH'01'\t\t; d'1'",
                          "\tBZ\tC_0010",
                          "\tMOVLB\tH'02'\t\t; d'2'",
                          "; from C_0008+4",
                          "C_0010\tCLRF\tH'CA',BANKED",
                          "\tMOVLW\tH'03'\t\t; d'3'",
                          "\tMOVWF\tBSR,A",
                          "\tCLRF\tH'3CA',BANKED",
                          "\tCLRF\tBSR,A",
                          "\tCLRF\tH'010',BANKED",
                          "\tCALL\tC_0040",
                          "\tCLRF\tH'10',BANKED"};
  const auto first = std::find(lines.begin(), lines.end(), expected.front());
  ASSERT_NE(first, lines.end());
  EXPECT_EQ(Lines(first, first + static_cast<std::ptrdiff_t>(expected.size())), expected);
  // Each name stands for the address its bank and file address make.
  EXPECT_THAT(lines, HasLine("UEP1\tEQU\tH'F71'"));
  EXPECT_THAT(lines, HasLine("EPHSHK\tEQU\t4"));
  EXPECT_EQ(program.BankOf(1), 0xFu);
  EXPECT_EQ(program.BankOf(8), std::nullopt);
}

// A vector's header stands where that vector starts code: not where the
// code before it runs on into it.
TEST_F(CodeAndDataTest, AVectorHeaderOnlyWhereItStartsCode) {
  Words(0, {0xEF40, 0xF000 /* GOTO 0080h */});
  Words(0x08, {0x0E01, 0x0E02, 0x0E03, 0x0E04, 0x0E05, 0x0E06, 0x0E07, 0x0E08, 0x0E09, 0x0011 /* RETFIE FAST */});
  Words(0x80, {0xD7FF});
  const Lines lines = Source();
  EXPECT_THAT(lines, HasLine("; C_0008: the high-priority interrupt vector"));
  EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.find("low-priority") != std::string::npos; }));
}

// A routine that only code no flow reaches calls says so; two GOTOs in a
// row are no table, and the second, a call's target, has its header.
TEST_F(CodeAndDataTest, NotesAgree) {
  Words(0, {0xEF40, 0xF000 /* GOTO 0080h */});
  Words(0x80, {0xEC48, 0xF000 /* CALL 0090h */, 0xD7FD /* BRA 0080h */});
  Words(0x90, {0xEF50, 0xF000 /* GOTO 00A0h */, 0xEF50, 0xF000 /* GOTO 00A0h: a call's target */});
  Words(0xA0, {kReturn});
  Words(0x100, {0xEC4A, 0xF000 /* CALL 0094h */, kReturn});
  const Lines lines = Source();
  EXPECT_THAT(lines, HasLine("; C_0094: called from C_0100, which no flow reaches"));
  const auto header = std::find(lines.begin(), lines.end(), "; C_0094: called from C_0100, which no flow reaches");
  ASSERT_NE(header, lines.end());
  EXPECT_TRUE((header - 1)->empty());
  EXPECT_THAT(lines, HasLine("; No flow from the vectors reaches this: called through a pointer, or dead."));
}

}  // namespace
}  // namespace p18dis
