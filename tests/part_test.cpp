// The parts from gputils' device data: found by the names users give, and
// their registers and bits named in the listing and the source as each
// part's header names them.
#include "parts/part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/analyse.h"
#include "base/line_sink.h"
#include "hex/memory_image.h"
#include "listing/list_hex_file.h"
#include "listing/part_spelling.h"
#include "parts/part_lookup.h"
#include "source/write_source.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

// One data record holding `words` from address 0, as HEX text.
std::string HexOf(const std::vector<std::uint16_t>& words) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint16_t word : words) {
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return testing::HexRecord(0, 0, bytes) + ":00000001FF\n";
}

Part Named(const std::string& name) {
  PartLookup found = LookUpPart(name);
  EXPECT_TRUE(found.part) << name;
  return found.part ? *found.part : Part::WithoutDeviceData(name);
}

std::vector<std::string> ListingFor(const Part& part, const std::vector<std::uint16_t>& words) {
  const std::string hex = HexOf(words);
  MemoryByteSource input(hex);
  TextSink sink;
  DecoderState state;
  const PartListingSpelling spelling(part);
  const WordTextWriter writer(spelling);
  ListHexText(input, sink, state, writer);
  return testing::TakeLines(sink);
}

std::vector<std::string> SourceFor(const Part& part, const std::vector<std::uint16_t>& words) {
  const std::string hex = HexOf(words);
  MemoryByteSource input(hex);
  const MemoryImage image = ReadMemoryImage(input);
  TextSink sink;
  WriteSource(Analyse(image, part), {"fw.hex", PartReason::Asked}, sink);
  return testing::TakeLines(sink);
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct NamingCase {
  const char* name;
  const char* part;
  std::vector<std::uint16_t> words;
  std::string listed;                // the listing's line for the first instruction
  std::string written;               // the source's line for it
  std::vector<std::string> defined;  // the EQU lines the source needs for it
};

std::ostream& operator<<(std::ostream& out, const NamingCase& c) { return out << c.name; }

class PartNamingTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(PartNamingTest, ListingAndSourceNameWhatThePartNames) {
  const NamingCase& c = GetParam();
  const Part part = Named(c.part);
  EXPECT_EQ(ListingFor(part, c.words).front(), "L_0000\t" + c.listed);
  const std::vector<std::string> source = SourceFor(part, c.words);
  EXPECT_TRUE(Holds(source, "C_0000\t" + c.written)) << c.written;
  for (const std::string& definition : c.defined) EXPECT_TRUE(Holds(source, definition)) << definition;
}

INSTANTIATE_TEST_SUITE_P(
    Families, PartNamingTest,
    ::testing::Values(
        NamingCase{"Pic18F452",
                   "18F452",
                   {0x9EF2},
                   "BCF\tINTCON,GIE,A",
                   "BCF\tINTCON,GIE,A",
                   {"INTCON\tEQU\tH'FF2'", "GIE\tEQU\t7"}},
        // The access bank divides at 60h: file 6Dh is UCON, not RAM.
        NamingCase{"Pic18F4550UsbRegister",
                   "p18f4550",
                   {0xB66D},
                   "BTFSC\tUCON,USBEN,A",
                   "BTFSC\tUCON,USBEN,A",
                   {"UCON\tEQU\tH'F6D'", "USBEN\tEQU\t3"}},
        NamingCase{"Pic18F4550UnnamedRegister", "18F4550", {0x6E60}, "MOVWF\tSFR F60h,A", "MOVWF\tH'F60',A", {}},
        NamingCase{"Pic18F4550Ram", "18F4550", {0x6E5F}, "MOVWF\tH'5F',A", "MOVWF\tH'5F',A", {}},
        NamingCase{"Pic18F14K50", "PIC18F14K50", {0x6E64}, "MOVWF\tUCON,A", "MOVWF\tUCON,A", {"UCON\tEQU\tH'F64'"}},
        // TXREG on the 18FXX2, TXSTA here; its bits by the register's address.
        NamingCase{"Pic18F47J53",
                   "18f47j53",
                   {0x84AD},
                   "BSF\tTXSTA,BRGH,A",
                   "BSF\tTXSTA,BRGH,A",
                   {"TXSTA\tEQU\tH'FAD'", "BRGH\tEQU\t2"}},
        // The second USART; SSPCON1 keeps the 18FXX2's name beside SSP1CON1.
        NamingCase{"Pic18F8722Movff",
                   "18F8722",
                   {0xCF6D, 0xFF81},
                   "MOVFF\tTXREG2,PORTB",
                   "MOVFF\tTXREG2,PORTB",
                   {"TXREG2\tEQU\tH'F6D'", "PORTB\tEQU\tH'F81'"}},
        NamingCase{"Pic18F8722Bit",
                   "18F8722",
                   {0x9AC6},
                   "BCF\tSSPCON1,SSPEN,A",
                   "BCF\tSSPCON1,SSPEN,A",
                   {"SSPCON1\tEQU\tH'FC6'", "SSPEN\tEQU\t5"}},
        // Without device data, a newer family's register page is known, and its core's names.
        NamingCase{"WithoutDeviceData", "18F57Q43", {0x6E81, 0x9EF2}, "MOVWF\tSFR 481h,A", "MOVWF\tH'481',A", {}},
        NamingCase{
            "CoreRegisterOfQ43", "18F57Q43", {0x6ED9}, "MOVWF\tFSR2L,A", "MOVWF\tFSR2L,A", {"FSR2L\tEQU\tH'4D9'"}},
        NamingCase{
            "CoreRegisterOfK42", "18F46K42", {0x50E8}, "MOVF\tWREG,W,A", "MOVF\tWREG,W,A", {"WREG\tEQU\tH'3FE8'"}},
        // A part that names no family: only the core's offsets are certain.
        NamingCase{"CoreRegisterWithoutFamily",
                   "18F99X99",
                   {0x6EFA, 0x6E81},
                   "MOVWF\tPCLATH,A",
                   "MOVWF\tPCLATH,A",
                   {"PCLATH\tEQU\tH'FFA'"}},
        // MOVFF keeps 12-bit addresses on the newer cores: FD8h is RAM there.
        NamingCase{"MovffOfK42", "18F46K42", {0xCFD8, 0xF123}, "MOVFF\tH'FD8',H'123'", "MOVFF\tH'FD8',H'123'", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartLookupTest, TakesTheNamesUsersGive) {
  for (const char* name : {"18F4550", "p18f4550", "PIC18F4550", "pic18F4550"}) {
    const PartLookup found = LookUpPart(name);
    EXPECT_EQ(found.verdict, PartLookup::Verdict::Known) << name;
    ASSERT_TRUE(found.part) << name;
    EXPECT_EQ(found.part->Name(), "18F4550");
  }
  EXPECT_EQ(LookUpPart("16F84A").verdict, PartLookup::Verdict::NotPic18);
  const PartLookup unknownPic18 = LookUpPart("p18f57q43");
  EXPECT_EQ(unknownPic18.verdict, PartLookup::Verdict::WithoutData);
  ASSERT_TRUE(unknownPic18.part);
  // Any case names the same part, of its family: the newer core.
  EXPECT_EQ(unknownPic18.part->Name(), "18F57Q43");
  EXPECT_TRUE(unknownPic18.part->FamilyOfPart().enhancedCore);
  EXPECT_FALSE(unknownPic18.part->HasDeviceData());
  EXPECT_TRUE(unknownPic18.nearest.empty());  // a newer family's part is no typo
  // A name that only reads as a PIC18 may be a typo: the warning names the parts it is near.
  const PartLookup typo = LookUpPart("18F2250");
  EXPECT_EQ(typo.verdict, PartLookup::Verdict::WithoutData);
  EXPECT_NE(std::ranges::find(typo.nearest, "18F2550"), typo.nearest.end());
  EXPECT_NE(NoDeviceDataWarning(typo).find("gputils has no device data for 18F2250, and no device pack describes it"),
            std::string::npos);
  EXPECT_NE(NoDeviceDataWarning(typo).find("; did you mean "), std::string::npos);
  EXPECT_EQ(NoDeviceDataWarning(unknownPic18).find("did you mean"), std::string::npos);
  const PartLookup noPart = LookUpPart("f4550");
  EXPECT_EQ(noPart.verdict, PartLookup::Verdict::Unknown);
  ASSERT_FALSE(noPart.nearest.empty());
  EXPECT_EQ(noPart.nearest.front(), "18F4550");
  // Only names close to what was typed are offered: none for what is near no name.
  EXPECT_TRUE(LookUpPart("bogus").nearest.empty());
  EXPECT_TRUE(LookUpPart("18F").nearest.empty());
  for (const std::string& near : typo.nearest) EXPECT_LE(near.size(), std::string("18F2250").size() + 2) << near;
}

TEST(PartLookupTest, FileNamesNameTheirPartBetweenOtherCharacters) {
  const auto partOf = [](const char* fileName) {
    const auto part = PartNamedByFileName(fileName);
    return part ? part->Name() : std::string("none");
  };
  EXPECT_EQ(partOf("pic18f4520-x.hex"), "18F4520");
  EXPECT_EQ(partOf("/home/me/18f452/fw_18F4550.hex"), "18F4550");  // the folder does not count
  EXPECT_EQ(partOf("usb 18f2550 and 18f25k50.hex"), "18F25K50");   // the longest
  EXPECT_EQ(partOf("x18f4550.hex"), "none");
  EXPECT_EQ(partOf("pic18f25k83-xc8-tmr0.hex"), "18F25K83");  // a newer family, without device data
  EXPECT_EQ(partOf("18f99x99.hex"), "none");                  // a PIC18 name of no family known
  EXPECT_EQ(partOf("firmware.hex"), "none");
}

// One order chooses the part for the command line and the window alike:
// the part asked for, the file name's, the one chosen before, the default.
TEST(PartLookupTest, ChoosesThePartInOneOrder) {
  const std::optional<Part> asked = Part::WithDeviceData("18F2620");
  const std::optional<Part> before = Part::WithDeviceData("18F8722");
  const struct {
    std::optional<Part> asked;
    const char* fileName;
    std::optional<Part> chosenBefore;
    const char* part;
    PartReason reason;
  } cases[] = {
      {asked, "18f4550.hex", before, "18F2620", PartReason::Asked},
      {std::nullopt, "18f4550.hex", before, "18F4550", PartReason::FileName},
      {std::nullopt, "firmware.hex", before, "18F8722", PartReason::ChosenBefore},
      {std::nullopt, "firmware.hex", std::nullopt, "18F452", PartReason::Default},
  };
  for (const auto& c : cases) {
    const PartChoice choice = ChoosePart({c.asked, c.fileName, c.chosenBefore});
    EXPECT_EQ(choice.part.Name(), c.part) << c.fileName;
    EXPECT_EQ(choice.reason, c.reason) << c.fileName;
  }
}

TEST(PartLookupTest, ProcessorNamesAreLettersAndDigits) {
  EXPECT_TRUE(IsProcessorName("18F452"));
  EXPECT_TRUE(IsProcessorName("p18f2550"));
  EXPECT_FALSE(IsProcessorName(""));
  EXPECT_FALSE(IsProcessorName("18F452\n\tINCLUDE x"));
  EXPECT_FALSE(IsProcessorName("18F-452"));
  EXPECT_FALSE(IsProcessorName(std::string(40, 'F')));
}

struct ConfigurationCase {
  const char* name;
  const char* part;
  std::uint32_t first;  // the address of the first byte given
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> section;  // the lines under "; Configuration"
};

std::ostream& operator<<(std::ostream& out, const ConfigurationCase& c) { return out << c.name; }

class ConfigurationTest : public ::testing::TestWithParam<ConfigurationCase> {};

TEST_P(ConfigurationTest, SettingsWhereGpasmGivesTheBytesBack) {
  const ConfigurationCase& c = GetParam();
  MemoryImage image;
  for (std::size_t i = 0; i < c.bytes.size(); ++i) image.Put(c.first + static_cast<std::uint32_t>(i), c.bytes[i]);
  TextSink sink;
  const Part part = Named(c.part);
  WriteSource(Analyse(image, part), {"fw.hex", PartReason::Asked}, sink);
  const std::vector<std::string> lines = testing::TakeLines(sink);
  auto line = std::find(lines.begin(), lines.end(), "; Configuration");
  ASSERT_NE(line, lines.end());
  std::vector<std::string> section;
  for (++line; line != lines.end() && !line->empty() && *line != "\tEND"; ++line) section.push_back(*line);
  EXPECT_EQ(section, c.section);
}

// The 18F452's whole block: 300000h, 300004h and 300007h have no settings.
const std::vector<std::uint8_t> k452Block = {0xFF, 0x22, 0x0F, 0x0E, 0xFF, 0x01, 0x81,
                                             0xFF, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40};

std::vector<std::uint8_t> With(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ConfigurationTest,
    ::testing::Values(
        ConfigurationCase{
            "WholeBlock",
            "18F452",
            0x300000,
            k452Block,
            {"\tCONFIG\tOSC = HS, OSCS = OFF\t; CONFIG1H", "\tCONFIG\tPWRT = OFF, BOR = ON, BORV = 20\t; CONFIG2L",
             "\tCONFIG\tWDT = OFF, WDTPS = 128\t; CONFIG2H", "\tCONFIG\tCCP2MUX = ON\t; CONFIG3H",
             "\tCONFIG\tSTVR = ON, LVP = OFF, DEBUG = OFF\t; CONFIG4L",
             "\tCONFIG\tCP0 = OFF, CP1 = OFF, CP2 = OFF, CP3 = OFF\t; CONFIG5L",
             "\tCONFIG\tCPB = OFF, CPD = OFF\t; CONFIG5H",
             "\tCONFIG\tWRT0 = OFF, WRT1 = OFF, WRT2 = OFF, WRT3 = OFF\t; CONFIG6L",
             "\tCONFIG\tWRTC = OFF, WRTB = OFF, WRTD = OFF\t; CONFIG6H",
             "\tCONFIG\tEBTR0 = OFF, EBTR1 = OFF, EBTR2 = OFF, EBTR3 = OFF\t; CONFIG7L",
             "\tCONFIG\tEBTRB = OFF\t; CONFIG7H", "\tORG\tH'300000'", "\tDB\tH'FF'\t; CONFIG1L", "\tORG\tH'300004'",
             "\tDB\tH'FF'\t; CONFIG3L", "\tORG\tH'300007'", "\tDB\tH'FF'\t; CONFIG4H"}},
        // A bit outside every setting that differs from what gpasm writes there.
        ConfigurationCase{
            "OptionThatIsNone",
            "18F4550",
            0x300001,
            {0x01},
            {"\tORG\tH'300001'", "\tDB\tH'01'\t; CONFIG1H: FOSC = 01h, no option, FCMEN = OFF, IESO = OFF"}},
        ConfigurationCase{"PartOfTheBlock",
                          "18F452",
                          0x300008,
                          {0x0F, 0xC0},
                          {"\tORG\tH'300008'", "\tDB\tH'0F'\t; CONFIG5L: CP0 = OFF, CP1 = OFF, CP2 = OFF, CP3 = OFF",
                           "\tDB\tH'C0'\t; CONFIG5H: CPB = OFF, CPD = OFF"}},
        // One bit outside every setting differs from what gpasm writes there: the whole block stays bytes.
        ConfigurationCase{
            "StrayBit",
            "18F452",
            0x300000,
            With(k452Block, 2, 0x2F),
            {"\tORG\tH'300000'", "\tDB\tH'FF'\t; CONFIG1L", "\tDB\tH'22'\t; CONFIG1H: OSC = HS, OSCS = OFF",
             "\tDB\tH'2F'\t; CONFIG2L: PWRT = OFF, BOR = ON, BORV = 20; other bits 20h, where gpasm writes "
             "00h",
             "\tDB\tH'0E'\t; CONFIG2H: WDT = OFF, WDTPS = 128", "\tDB\tH'FF'\t; CONFIG3L",
             "\tDB\tH'01'\t; CONFIG3H: CCP2MUX = ON", "\tDB\tH'81'\t; CONFIG4L: STVR = ON, LVP = OFF, DEBUG = OFF",
             "\tDB\tH'FF'\t; CONFIG4H", "\tDB\tH'0F'\t; CONFIG5L: CP0 = OFF, CP1 = OFF, CP2 = OFF, CP3 = OFF",
             "\tDB\tH'C0'\t; CONFIG5H: CPB = OFF, CPD = OFF",
             "\tDB\tH'0F'\t; CONFIG6L: WRT0 = OFF, WRT1 = OFF, WRT2 = OFF, WRT3 = OFF",
             "\tDB\tH'E0'\t; CONFIG6H: WRTC = OFF, WRTB = OFF, WRTD = OFF",
             "\tDB\tH'0F'\t; CONFIG7L: EBTR0 = OFF, EBTR1 = OFF, EBTR2 = OFF, EBTR3 = OFF",
             "\tDB\tH'40'\t; CONFIG7H: EBTRB = OFF"}},
        // The J parts keep their configuration in the last words of program memory.
        ConfigurationCase{"InProgramMemory",
                          "18F47J53",
                          0x1FFF8,
                          {0xAC, 0xF7, 0xFF, 0xFF, 0xFF, 0xFB, 0xFF, 0xFB},
                          {"\tCONFIG\tWDTEN = OFF, PLLDIV = 2, CFGPLLEN = ON, STVREN = ON, XINST = OFF\t; CONFIG1L",
                           "\tCONFIG\tCPUDIV = OSC1, CP0 = OFF\t; CONFIG1H",
                           "\tCONFIG\tOSC = ECPLL, SOSCSEL = HIGH, CLKOEC = ON, FCMEN = ON, IESO = ON\t; CONFIG2L",
                           "\tCONFIG\tWDTPS = 32768\t; CONFIG2H",
                           "\tCONFIG\tDSWDTOSC = INTOSCREF, RTCOSC = T1OSCREF, DSBOREN = ON, DSWDTEN = ON, DSWDTPS = "
                           "G2\t; CONFIG3L",
                           "\tCONFIG\tIOL1WAY = ON, ADCSEL = BIT10, MSSP7B_EN = MSK7\t; CONFIG3H",
                           "\tCONFIG\tWPFP = PAGE_127, WPCFG = OFF\t; CONFIG4L",
                           "\tCONFIG\tWPDIS = OFF, WPEND = PAGE_WPFP, LS48MHZ = SYS48X8\t; CONFIG4H"}},
        ConfigurationCase{
            "PartlyInProgramMemory",
            "18F47J53",
            0x1FFF8,
            {0xAC, 0xF7, 0xFF},
            {"\tORG\tH'01FFF8'",
             "\tDW\tH'F7AC'\t; CONFIG1L: WDTEN = OFF, PLLDIV = 2, CFGPLLEN = ON, STVREN = ON, XINST = OFF; "
             "CONFIG1H: CPUDIV = OSC1, CP0 = OFF",
             "\tDW\tH'FFFF'\t; CONFIG2L: OSC = ECPLL, SOSCSEL = HIGH, CLKOEC = ON, FCMEN = ON, IESO = "
             "ON; CONFIG2H stays erased (FFh)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The source keeps the text of operands it has written for the next
// instruction with the same; one too long to keep is written each time.
TEST(PartTest, RepeatedOperandsReadAlikeHoweverLong) {
  // Four words, up to the interrupt vector.
  const std::vector<std::string> source = SourceFor(Named("18F8680"), {0x6EF2, 0x8E74, 0x9E74, 0x6EF2});
  const auto start = std::find(source.begin(), source.end(), "; C_0000: the reset vector");
  ASSERT_NE(start, source.end());
  EXPECT_EQ(std::vector<std::string>(start + 1, start + 5),
            (std::vector<std::string>{"C_0000\tMOVWF\tINTCON,A", "\tBSF\tCOMSTAT,RXB0OVFL_NOT_FIFOEMPTY,A",
                                      "\tBCF\tCOMSTAT,RXB0OVFL_NOT_FIFOEMPTY,A", "\tMOVWF\tINTCON,A"}));
}

// With XINST on, an access operand up to 5Fh addresses [FSR2+f]: the header warns of it.
TEST(PartTest, ExtendedInstructionSetIsNamedInTheHeader) {
  const auto header = [](std::uint8_t config4l) {
    MemoryImage image;
    image.Put(0x300006, config4l);
    TextSink sink;
    const Part part = Named("18F4550");
    WriteSource(Analyse(image, part), {"fw.hex", PartReason::Asked}, sink);
    const std::string text = sink.Take();
    return text.substr(0, text.find("\tLIST"));
  };
  EXPECT_NE(header(0xC5).find("; The configuration turns the extended instruction set on (XINST)"), std::string::npos);
  EXPECT_EQ(header(0x85).find("XINST"), std::string::npos);
}

TEST(PartTest, FactsFromTheDeviceData) {
  const Part j53 = Named("18F47J53");
  EXPECT_EQ(j53.ConfigurationFirst(), ByteAddress(0x1FFF8));
  EXPECT_EQ(j53.ConfigurationLast(), ByteAddress(0x1FFFF));
  EXPECT_EQ(j53.ConfigurationRegister(ByteAddress(0x1FFF9)), "CONFIG1H");
  EXPECT_TRUE(j53.HasExtendedInstructions());
  const Part f452 = Named("18F452");
  EXPECT_FALSE(f452.HasExtendedInstructions());
  EXPECT_EQ(f452.FileAddress(0x7F, 0), 0x7Fu);
  EXPECT_EQ(f452.FileAddress(0x80, 0), 0xF80u);
  EXPECT_EQ(f452.FileAddress(0x80, 1), std::nullopt);
  EXPECT_EQ(f452.ConfigurationRegister(ByteAddress(0x300001)), "CONFIG1H");
  ASSERT_FALSE(f452.ConfigurationBytes().empty());
  const ConfigurationByte& config1h = f452.ConfigurationBytes().front();
  EXPECT_EQ(config1h.address, ByteAddress(0x300001));
  EXPECT_EQ(config1h.settings.front().name, "OSC");
}

}  // namespace
}  // namespace p18dis
