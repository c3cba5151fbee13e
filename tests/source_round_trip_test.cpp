// The source form's promise, kept by gpasm itself: p18dis-list --source
// X.hex, assembled by gpasm, gives back the memory image of X.hex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analyse.h"
#include "bench/hex_images.h"
#include "hex/byte_source.h"
#include "hex/memory_image.h"
#include "parts/part.h"
#include "parts/part_lookup.h"
#include "source/write_source.h"
#include "support/label_check.h"
#include "support/line_matchers.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::ReadBytes;
using testing::RunProgram;
using testing::ScratchDirectory;
using testing::SourcePath;

MemoryImage ImageOf(const std::string& text) {
  MemoryByteSource source(text);
  return ReadMemoryImage(source);
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether a line of the source is an instruction: a tab (after a label,
// if any) and a mnemonic that is not a directive.
bool IsInstruction(const std::string& line) {
  const std::size_t tab = line.find('\t');
  if (line.empty() || line[0] == ';' || tab == std::string::npos) return false;
  const std::string mnemonic = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
  const std::string directives[] = {"ORG", "DB", "DW", "END", "LIST", "ERRORLEVEL", "EQU", "CONFIG"};
  return !mnemonic.empty() && std::find(std::begin(directives), std::end(directives), mnemonic) == std::end(directives);
}

// HEX records that put `bytes` from byte address `address` on, an extended
// linear address record first.
std::string RecordsAt(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
  return testing::HexRecord(0, 4,
                            {static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16)}) +
         testing::HexRecord(static_cast<std::uint16_t>(address), 0, bytes);
}

// Sources the lister made, assembled in a scratch directory.
class SourceRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunProgram({"gpasm", "-v"}).status != 0) {
      FAIL() << "gpasm is missing: scripts/install-deps.sh installs Debian's gputils";
    }
  }

  // The source of `hex` (a file); checks that gpasm assembles it without a
  // word and that its image matches, and returns the source. The lister
  // says nothing, or `warning` where it is given.
  std::string RoundTrip(const std::string& hex, const std::vector<std::string>& options = {},
                        std::string_view warning = {}) {
    std::vector<std::string> command = {P18DIS_LIST_PROGRAM, "--source"};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(hex);
    const auto source = RunProgram(command);
    EXPECT_EQ(source.status, 0) << source.err;
    if (warning.empty()) EXPECT_EQ(source.err, "");
    else EXPECT_TRUE(source.err.starts_with(warning)) << source.err;
    ExpectAssembledBack(source.out, ReadBytes(hex), hex);
    return source.out;
  }

  // The source of a real image named after its part (pic18f2550-...hex), for that part.
  void RealImage(const std::filesystem::path& hex) {
    const std::string stem = hex.stem().string();
    const std::string part = LookUpPart(stem.substr(0, stem.find('-'))).canonical;
    const std::string warning = Part::WithDeviceData(part) ? "" : "p18dis-list: warning: gputils has no device data";
    const std::string source = RoundTrip(hex.string(), {"--processor", part}, warning);
    if (GpasmKnows(part)) {
      EXPECT_NE(source.find("\tLIST\tP=" + part + "\n"), std::string::npos) << part;
    } else {
      EXPECT_NE(source.find("; gpasm 1.4 does not know the " + part + ": "), std::string::npos) << part;
    }
    EXPECT_NE(source.find("\n; gpasm assembles it back to the same bytes.\n"), std::string::npos) << part;
    const auto listing = RunProgram({P18DIS_LIST_PROGRAM, hex.string()});
    std::size_t listed = 0;
    for (const std::string& line : LinesOf(listing.out)) listed += line.find("\tdb\t") == std::string::npos;
    const auto lines = LinesOf(source);
    const auto instructions = static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), IsInstruction));
    // Text and tables that no flow reaches are data; most words stay instructions.
    EXPECT_GE(instructions * 2, listed) << hex << ": " << instructions << " of " << listed;
  }

  // Checks that gpasm assembles `source` without a word into the image of
  // `original` (HEX text), and that every label is referred to.
  void ExpectAssembledBack(const std::string& source, const std::string& original, const std::string& name) {
    std::ofstream(directory_.path() / "round.asm", std::ios::binary) << source;
    const auto assembled = RunProgram({"gpasm", "round.asm"}, directory_.path());
    EXPECT_EQ(assembled.status, 0) << name;
    EXPECT_EQ(assembled.out + assembled.err, "") << name;
    ExpectSameImage(original, ReadBytes(directory_.path() / "round.hex"), name);
    ExpectEveryLabelReferredTo(source, name);
    ExpectLabelsNameTheirByteAddresses(ReadBytes(directory_.path() / "round.lst"), name);
  }

  // Every label's number is the byte address gpasm gives it, as the
  // symbol table of its listing says: "C_0030   00000030".
  static void ExpectLabelsNameTheirByteAddresses(const std::string& listing, const std::string& name) {
    std::istringstream lines(listing.substr(std::min(listing.find("SYMBOL TABLE"), listing.size())));
    std::size_t labels = 0;
    for (std::string symbol, value; lines >> symbol;) {
      if (symbol.size() < 6 || (!symbol.starts_with("C_") && !symbol.starts_with("T_")) || !(lines >> value)) continue;
      ++labels;
      EXPECT_EQ(std::stoul(symbol.substr(2), nullptr, 16), std::stoul(value, nullptr, 16)) << name << ": " << symbol;
    }
    EXPECT_NE(listing.find("SYMBOL TABLE"), std::string::npos) << name;
    if (listing.find("\nC_") != std::string::npos) {
      EXPECT_GT(labels, 0u) << name;
    }
  }

  std::string RoundTripText(const std::string& text, const std::vector<std::string>& options = {},
                            std::string_view warning = {}) {
    const std::string hex = directory_.Write("input.hex", text);
    return RoundTrip(hex, options, warning);
  }

  // Every byte the original defines has its value, and the assembled image
  // defines nothing outside the words the original touches; in program
  // memory, the other byte of a word the original half defines is FFh.
  static void ExpectSameImage(const std::string& original, const std::string& assembled, const std::string& name) {
    const MemoryImage want = ImageOf(original);
    const MemoryImage got = ImageOf(assembled);
    std::size_t mismatches = 0, strays = 0;
    for (auto address = want.NextDefined(0); address; address = want.NextDefined(*address + 1)) {
      if (got.At(*address) != want.At(*address) && ++mismatches <= 5) {
        ADD_FAILURE() << name << ": byte " << std::hex << *address << " differs";
      }
    }
    for (auto address = got.NextDefined(0); address; address = got.NextDefined(*address + 1)) {
      const std::uint32_t word = *address & ~1u;
      if (!want.At(word) && !want.At(word + 1) && ++strays <= 5) {
        ADD_FAILURE() << name << ": byte " << std::hex << *address << " lies outside the original's words";
      }
      // The byte beside a lone byte of program memory is erased memory, as a programmer leaves it.
      if (*address < 0x200000 && !want.At(*address) && got.At(*address) != 0xFF && ++strays <= 5) {
        ADD_FAILURE() << name << ": byte " << std::hex << *address << " beside a lone byte is not FFh";
      }
    }
    EXPECT_EQ(mismatches + strays, 0u) << name;
  }

  static void ExpectEveryLabelReferredTo(const std::string& source, const std::string& name) {
    EXPECT_EQ(testing::LabelProblem(source), "") << name;
  }

  ScratchDirectory directory_;
};

TEST_F(SourceRoundTrip, Examples) {
  for (const auto& entry : std::filesystem::directory_iterator(SourcePath("examples"))) {
    if (entry.path().extension() == ".hex") RoundTrip(entry.path().string());
  }
}

// The firmware images of other toolchains beside the project, and those
// beside their linker maps (P18DIS_REAL_HEX names another folder), each
// named after its part and written for it, through a part that stands in
// where gpasm does not know it; their instructions stay instructions.
TEST_F(SourceRoundTrip, RealImages) {
  const char* folder = std::getenv("P18DIS_REAL_HEX");
  std::vector<std::filesystem::path> places;
  if (folder) places.emplace_back(folder);
  else places = {SourcePath("../shared/fixtures/real-hex"), SourcePath("../shared/ground-truth")};
  int images = 0;
  for (const std::filesystem::path& real : places) {
    if (!std::filesystem::is_directory(real)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(real)) {
      if (entry.path().extension() != ".hex") continue;
      ++images;
      RealImage(entry.path());
    }
  }
  if (images == 0) GTEST_SKIP() << "no real images";
}

// Code that loads a table's address (written with UPPER, HIGH and LOW), a
// string with quotes and a backslash, UTF-16 text, erased words, and
// unreached routines, one of them holding text.
TEST_F(SourceRoundTrip, CodeAndData) {
  const std::string source = RoundTripText(
      ":0400000010EF00F00D\n"
      ":10002000000EF86E000EF76E400EF66E090012001C\n"
      ":0A004000536179202268695C2200F8\n"
      ":0A00600045007200610073006500A6\n"
      ":06007000FFFFFFFFFFFF90\n"
      ":060080002A0E416E120081\n"
      ":0A0090004142434445464748120030\n"
      ":00000001FF\n");
  EXPECT_NE(source.find("\tMOVLW\tHIGH(T_0040)\n"), std::string::npos);
}

// The reader's notes beside the image: a routine's name, a comment, text
// marked as code and code marked as data. The listing takes none of them.
TEST_F(SourceRoundTrip, WithTheReadersNotes) {
  // GOTO 0020h; CALL 0040h twice, BRA $; "ABCDEFGH"; MOVLW 1, 2, 3, RETURN;
  // at 0040h MOVLW 12h, MOVWF 20h, RETURN.
  const std::string hex = directory_.Write(
      "fw.hex", RecordsAt(0, {0x10, 0xEF, 0x00, 0xF0}) +
                    RecordsAt(0x20, {0x20, 0xEC, 0x00, 0xF0, 0x20, 0xEC, 0x00, 0xF0, 0xFF, 0xD7, 0xFF, 0xFF}) +
                    RecordsAt(0x30, {'A',  'B',  'C',  'D',  'E',  'F',  'G',  'H',  0x01, 0x0E, 0x02,
                                     0x0E, 0x03, 0x0E, 0x12, 0x00, 0x12, 0x0E, 0x20, 0x6E, 0x12, 0x00}) +
                    ":00000001FF\n");
  const auto listing = RunProgram({P18DIS_LIST_PROGRAM, hex});
  directory_.Write("fw.hex.p18dis",
                   "# by hand\nname 0040 blink\ncomment 0042 keeps the count\ncode 0030 0038\ndata 0038 0040\n");
  const std::vector<std::string> lines = LinesOf(RoundTrip(hex, {"--processor", "18F452"}));
  EXPECT_EQ(RunProgram({P18DIS_LIST_PROGRAM, hex}).out, listing.out);

  const auto count = [&](const std::string& line) { return std::ranges::count(lines, line); };
  EXPECT_TRUE(
      std::ranges::any_of(lines, [](const std::string& line) { return line.starts_with("; With the notes of "); }));
  EXPECT_EQ(count("blink\tMOVLW\tH'12'\t\t; d'18'"), 1);
  EXPECT_EQ(count("C_0020\tCALL\tblink") + count("\tCALL\tblink"), 2);
  EXPECT_EQ(count("\tMOVWF\tH'20',A\t; keeps the count"), 1);
  EXPECT_EQ(count("C_0030\tRRNCF\tH'41',F,A"), 1);
  EXPECT_EQ(count("\tDB\tH'01',H'0E',H'02',H'0E',H'03',H'0E',H'12',H'00'"), 1);

  // The same notes elsewhere, named on the command line.
  const std::string elsewhere = directory_.Write("elsewhere.notes", "name 0040 flash_led\n");
  const std::string other = RoundTrip(hex, {"--processor", "18F452", "--notes", elsewhere});
  EXPECT_NE(other.find("\nflash_led\n\tMOVLW"), std::string::npos);
  EXPECT_EQ(other.find("blink"), std::string::npos);
}

// Parts gpasm 1.4 does not know are assembled as the classic part that
// stands in for them on the LIST line: what gpasm cannot write for them is
// written as words, and the image comes back whole and without a message,
// vector table, configuration, ID locations and EEPROM data at each
// family's places.
TEST_F(SourceRoundTrip, NewerFamiliesThroughAStandIn) {
  struct Case {
    const char* part;
    std::uint32_t eeprom;
  };
  const auto words = [](std::initializer_list<std::uint16_t> values) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t value : values) {
      bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return bytes;
  };
  for (const Case& c : {Case{"18F46K42", 0x310000}, Case{"18F57Q43", 0x380000}, Case{"18F47Q10", 0x310000}}) {
    const std::string text =
        RecordsAt(0, words({0xEF80, 0xF000})) +    // GOTO 100h
        RecordsAt(0x8, words({0x0080, 0x0080})) +  // a vector table, or a GOTO's words
        RecordsAt(0x100, words({0x0060, 0xF0E3, 0xFFD9, 0x0139, 0x9F83, 0xEE04, 0xF234, 0x0014, 0xE845, 0x0012})) +
        RecordsAt(0x200, words({0x0011})) + RecordsAt(0x200000, {1, 2, 3, 4}) +
        RecordsAt(0x300000, {0xEC, 0xFD, 0xFF}) + RecordsAt(c.eeprom, {0x41, 0x42, 0x43}) + ":00000001FF\n";
    const std::string hex = directory_.Write("newer.hex", text);
    const auto made = RunProgram({P18DIS_LIST_PROGRAM, "--source", "--processor", c.part, hex});
    ASSERT_EQ(made.status, 0) << c.part << made.err;
    const std::string& source = made.out;
    EXPECT_EQ(source.find(std::string("\tLIST\tP=") + c.part + "\n"), std::string::npos) << c.part;
    EXPECT_NE(source.find("stands in for it on the LIST line"), std::string::npos) << c.part;
    std::ofstream(directory_.path() / "newer.asm", std::ios::binary) << source;
    const auto assembled = RunProgram({"gpasm", "newer.asm"}, directory_.path());
    EXPECT_EQ(assembled.status, 0) << c.part << assembled.out << assembled.err;
    EXPECT_EQ(assembled.out + assembled.err, "") << c.part;
    ExpectSameImage(text, ReadBytes(directory_.path() / "newer.hex"), c.part);
  }
}

// A part a device pack describes: its registers and bits of every bank,
// its configuration spelt in comments, its interrupts named in the vector
// table; assembled back through the part that stands in for it, silently.
TEST_F(SourceRoundTrip, PartOfAPack) {
  std::vector<std::uint16_t> table(33, 0x0080);  // vectors 0-31: the handler at 200h
  table.back() = 0x0081;                         // vector 32: its own, at 204h
  const auto bytes = [](const std::vector<std::uint16_t>& values) {
    std::vector<std::uint8_t> out;
    for (const std::uint16_t value : values) {
      out.push_back(static_cast<std::uint8_t>(value & 0xFF));
      out.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return out;
  };
  const std::string text = RecordsAt(0, bytes({0xEF80, 0xF000})) + RecordsAt(0x8, bytes(table)) +
                           // MOVLB 3, MOVWF TMR1H,BANKED, MOVWF U1RXPPS,BANKED, BSF ADCON0,GO,BANKED, BTFSS STATUS,Z,A,
                           // MOVFF 511h,LATB, RETURN
                           RecordsAt(0x100, bytes({0x0103, 0x6F1D, 0x6F1E, 0x81F3, 0xA4D8, 0xC511, 0xF4BF, 0x0012})) +
                           RecordsAt(0x200, bytes({0x0011, 0xFFFF, 0x0010})) + RecordsAt(0x200000, {1, 2, 3}) +
                           RecordsAt(0x300000, {0x8C, 0xFF, 0xFF, 0x12}) + RecordsAt(0x380001, {0x41, 0x42, 0x43}) +
                           ":00000001FF\n";
  const std::string hex = directory_.Write("firmware.hex", text);
  const auto made = RunProgram({P18DIS_LIST_PROGRAM, "--pack", P18DIS_TEST_PACKS "/PIC18F16Q99.PIC", "--source",
                                "--processor", "18F16Q99", hex});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::vector<std::string> lines = testing::SplitLines(made.out, "\n");
  for (const char* line :
       {"TMR1H\tEQU\tH'31D'", "\tMOVWF\tTMR1H,BANKED", "U1RXPPS\tEQU\tH'31E'\t; also RX1PPS and RXPPS",
        "\tMOVWF\tU1RXPPS,BANKED", "\tBSF\tADCON0,GO,BANKED", "\tBTFSS\tSTATUS,Z,A", "\tMOVFF\tH'511',LATB",
        "\tDW\tC_0204>>2\t; vector 32, U1RX: UART1 Receive Interrupt",
        "; C_0204: the handler of interrupt vector 32 (U1RX)",
        "\tDB\tH'8C'\t; CONFIG1: FEXTOSC = OFF, RSTOSC = HFINTOSC_64MHZ",
        "\tDB\tH'12'\t; an unnamed configuration byte", "; EEPROM data"}) {
    EXPECT_THAT(lines, testing::HasLine(line));
  }
  std::ofstream(directory_.path() / "pack.asm", std::ios::binary) << made.out;
  const auto assembled = RunProgram({"gpasm", "pack.asm"}, directory_.path());
  EXPECT_EQ(assembled.status, 0) << assembled.out << assembled.err;
  EXPECT_EQ(assembled.out + assembled.err, "");
  ExpectSameImage(text, ReadBytes(directory_.path() / "pack.hex"), "pack");
}

class GeneratedRoundTrip : public SourceRoundTrip, public ::testing::WithParamInterface<int> {};

// Its records overlap, some with other bytes, which the lister warns of.
TEST_P(GeneratedRoundTrip, MixedImage) {
  RoundTripText(bench::Collect([](const bench::TextOutput& output) { bench::MixedImage(GetParam(), output); }), {},
                "p18dis-list: warning: ");
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedRoundTrip, ::testing::Range(1, 9));

// Every bit of every register the access bank reaches, MOVFF from every
// special function register, and the configuration as gpasm writes it by
// default: for every part, the names the source takes from its header
// clash with nothing, the settings are written as CONFIG, and gpasm takes
// them all. The source is made in process: the part's test is gpasm's.
class EveryPartRoundTrip : public SourceRoundTrip, public ::testing::WithParamInterface<std::string> {
 protected:
  // The program, before its end-of-file record.
  static const std::string& Program() {
    static const std::string program = [] {
      std::vector<std::uint16_t> words;
      // A write of PCL would jump: its bits are left out, so that the flow runs through all the rest.
      constexpr std::uint16_t kPcl = 0xF9;
      for (std::uint16_t file = 0; file <= 0xFF; ++file) {
        for (std::uint16_t bit = 0; bit < 8 && file != kPcl; ++bit) {
          words.push_back(static_cast<std::uint16_t>(0x8000 | bit << 9 | file));
        }
      }
      for (std::uint16_t address = 0xE00; address <= 0xFFF; ++address) {
        words.push_back(static_cast<std::uint16_t>(0xC000 | address));
        words.push_back(0xF000);
      }
      const std::string text =
          bench::Collect([&](const bench::TextOutput& output) { bench::WordsImage(words, output); });
      return text.substr(0, text.rfind(":00000001FF"));
    }();
    return program;
  }
};

TEST_P(EveryPartRoundTrip, NamesItsRegistersAndBits) {
  const Part part = *Part::WithDeviceData(GetParam());
  std::string image = Program();
  for (const ConfigurationByte& byte : part.ConfigurationBytes())
    image += RecordsAt(byte.address.Value(), {byte.defaultValue});
  image += ":00000001FF\n";
  TextSink sink;
  WriteSource(Analyse(ImageOf(image), part), {"every.hex", PartReason::Asked}, sink);
  const std::string source = sink.Take();
  ExpectAssembledBack(source, image, std::string(GetParam()));
  // Some parts' defaults hold a value that none of a setting's options names (OSC 0Fh on the 18F8680).
  const bool asSettings = !part.ConfigurationBytes().empty() &&
                          std::ranges::all_of(part.ConfigurationBytes(), [](const ConfigurationByte& byte) {
                            return std::ranges::all_of(byte.settings, [&](const ConfigurationSetting& setting) {
                              return setting.OptionOf(byte.defaultValue) != nullptr;
                            });
                          });
  EXPECT_EQ(source.find("\tCONFIG\t") != std::string::npos, asSettings);
  // What the part names is written by name.
  for (std::uint32_t address = 0xF00 + 0x60; address <= 0xFFF; ++address) {
    const auto name = part.RegisterName(address);
    if (!name || part.FileAddress(address - 0xF00, 0) != address || address == 0xFF9) continue;
    EXPECT_NE(source.find("\tBSF\t" + std::string(*name) + ","), std::string::npos) << *name;
  }
}

INSTANTIATE_TEST_SUITE_P(KnownParts, EveryPartRoundTrip, ::testing::ValuesIn(KnownParts()),
                         [](const auto& info) { return std::string(info.param); });

// Every word as a first word, in a row: each one-word instruction, and each
// two-word one with whatever follows it.
TEST_F(SourceRoundTrip, EveryWord) {
  std::vector<std::uint16_t> words(0x10000);
  for (std::uint32_t word = 0; word <= 0xFFFF; ++word) words[word] = static_cast<std::uint16_t>(word);
  RoundTripText(bench::Collect([&](const bench::TextOutput& output) { bench::WordsImage(words, output); }));
}

// Each kind of two-word instruction with every second word that is one.
TEST_F(SourceRoundTrip, EverySecondWord) {
  std::vector<std::uint16_t> words;
  for (const std::uint16_t first : {0xC123, 0xCFFF, 0xEC12, 0xED34, 0xEE00, 0xEE25, 0xEE3F, 0xEF56}) {
    for (std::uint32_t second = 0xF000; second <= 0xFFFF; ++second) {
      words.push_back(first);
      words.push_back(static_cast<std::uint16_t>(second));
    }
  }
  RoundTripText(bench::Collect([&](const bench::TextOutput& output) { bench::WordsImage(words, output); }));
}

}  // namespace
}  // namespace p18dis
