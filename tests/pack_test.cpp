// Device packs as p18dis reads them: a device file's registers, bits,
// configuration, interrupts and memory; the places packs are found in and
// the version that wins; what a faulty pack says; and a part named from a
// pack, written and assembled back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "analysis/analyse.h"
#include "base/input_error.h"
#include "packs/pack_device.h"
#include "packs/pack_library.h"
#include "parts/part_lookup.h"
#include "source/write_source.h"
#include "support/line_matchers.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::HasLine;
using testing::ReadBytes;
using testing::ScratchDirectory;

const std::filesystem::path kFixture = std::filesystem::path(P18DIS_TEST_PACKS) / "PIC18F16Q99.PIC";

PackDevice Fixture() { return ReadPackDevice(ReadBytes(kFixture)); }

const PackRegister& RegisterNamed(const PackDevice& device, std::string_view name) {
  const PackRegister* found = device.RegisterNamed(name);
  EXPECT_NE(found, nullptr) << name;
  static const PackRegister kNone{};
  return found ? *found : kNone;
}

TEST(PackDeviceTest, ReadsTheRegistersAndTheirBits) {
  const PackDevice device = Fixture();
  EXPECT_EQ(device.name, "PIC18F16Q99");
  EXPECT_TRUE(device.NewerCore());
  // A joined register is its bytes; a register without an address stands
  // after the gap before it; one no data address reaches is none.
  EXPECT_EQ(RegisterNamed(device, "TMR1L").address, 0x31Cu);
  EXPECT_EQ(RegisterNamed(device, "TMR1H").address, 0x31Du);
  EXPECT_EQ(device.RegisterNamed("TMR1"), nullptr);
  EXPECT_EQ(RegisterNamed(device, "ADCON0").address, 0x3F3u);
  EXPECT_EQ(device.RegisterNamed("TMR2_Internal"), nullptr);
  EXPECT_EQ(RegisterNamed(device, "U1RXPPS").aliases, (std::vector<std::string>{"RX1PPS", "RXPPS"}));
  // Bits by their own names: the data sheet's first, a field of several
  // bits a bit at a time from the other modes, a gap skipped, a hidden field left out.
  EXPECT_EQ(RegisterNamed(device, "ADCON0").bits,
            (std::array<std::string, 8>{"GO", "", "FM0", "FM1", "CS", "", "ON", ""}));
  EXPECT_EQ(RegisterNamed(device, "STATUS").bits,
            (std::array<std::string, 8>{"C", "DC", "Z", "OV", "N", "nPD", "nTO", ""}));
  ASSERT_TRUE(device.accessRam);
  EXPECT_EQ(*device.accessRam, 0x500u);
  EXPECT_EQ(device.accessRamEnd, 0x560u);
}

TEST(PackDeviceTest, ReadsTheConfigurationInterruptsAndMemory) {
  const PackDevice device = Fixture();
  ASSERT_EQ(device.configurationBytes.size(), 4u);
  const PackConfigurationByte& config1 = device.configurationBytes[0];
  EXPECT_EQ(config1.name, "CONFIG1");
  ASSERT_EQ(config1.settings.size(), 2u);
  // A field of three bits, and one after a gap: masks and values in place in the byte.
  EXPECT_EQ(config1.settings[0].mask, 0x07);
  EXPECT_EQ(config1.settings[1].name, "RSTOSC");
  EXPECT_EQ(config1.settings[1].mask, 0x70);
  EXPECT_EQ(config1.settings[1].options[1].name, "EXTOSC_4PLL");
  EXPECT_EQ(config1.settings[1].options[1].value, 0x20);
  // A hidden option, and one whose condition has another form, are none.
  std::vector<std::string> options;
  for (const PackOption& option : config1.settings[0].options) options.push_back(option.name);
  EXPECT_EQ(options, (std::vector<std::string>{"LP", "XT", "HS", "OFF", "ECL", "ECM"}));
  // A hidden field is none.
  EXPECT_EQ(device.configurationBytes[1].settings.size(), 1u);
  EXPECT_EQ(device.configurationBytes[2].settings[0].mask, 0x08);  // MVECEN after a gap of three
  EXPECT_EQ(device.configurationBytes[3].address, ByteAddress(0x300004));
  ASSERT_EQ(device.interrupts.size(), 4u);
  EXPECT_EQ(device.interrupts[3].number, 32u);
  EXPECT_EQ(device.interrupts[3].name, "U1RX");
  EXPECT_EQ(device.interrupts[3].description, "UART1 Receive Interrupt");
  EXPECT_EQ(device.programEnd, ByteAddress(0x10000));
  ASSERT_TRUE(device.configuration && device.eeprom && device.idLocations && device.deviceId);
  EXPECT_EQ(device.configuration->last, ByteAddress(0x300004));
  EXPECT_EQ(device.eeprom->first, ByteAddress(0x380000));
  EXPECT_EQ(device.idLocations->last, ByteAddress(0x20003F));
  EXPECT_EQ(device.deviceId->first, ByteAddress(0x3FFFFC));  // the revision ID before it
}

// A faulty device file is refused whole, with the line of its fault.
TEST(PackDeviceTest, RefusesAFaultyFileNamingTheLine) {
  const std::string good = ReadBytes(kFixture);
  const auto replaced = [&](std::string_view what, std::string_view with) {
    std::string text = good;
    text.replace(text.find(what), what.size(), with);
    return text;
  };
  // The line of the fixture where `what` stands.
  const auto lineOf = [&](std::string_view what) {
    return static_cast<std::size_t>(
               std::count(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.find(what)), '\n')) +
           1;
  };
  const struct {
    const char* name;
    std::string text;
    std::string message;
    std::size_t line;
  } cases[] = {
      {"Truncated", good.substr(0, good.size() / 2), "not well-formed XML", 0},
      {"NoElement", "plain text\n", "not well-formed XML", 0},
      {"OtherRoot", "<edc:Thing xmlns:edc=\"http://crownking/edc\"/>", "not a device file: its root is no edc:PIC", 1},
      {"OtherNamespace", replaced("http://crownking/edc", "http://example.org"), "does not use the namespace",
       lineOf("<edc:PIC ")},
      {"NotPic18", replaced("edc:arch=\"18xxxx\"", "edc:arch=\"16xxxx\""), "not a PIC18 device file",
       lineOf("<edc:PIC ")},
      {"NoCode", replaced("<edc:CodeSector", "<edc:OtherSector"), "edc:ProgramSpace lacks its edc:CodeSector",
       lineOf("<edc:ProgramSpace>")},
      {"ByteWithoutAddress", replaced("edc:_addr=\"0x300000\"", ""), "edc:DCRDef lacks its edc:_addr",
       lineOf("edc:_addr=\"0x300000\"")},
      {"NoNumber", replaced("edc:_addr=\"0x31E\"", "edc:_addr=\"31Eh\""), "edc:_addr '31Eh' is not a number",
       lineOf("edc:_addr=\"0x31E\"")},
      {"RegisterWithoutName", replaced("edc:cname=\"LATB\"", "edc:cname=\"LAT B\""),
       "edc:SFRDef's name 'LAT B' is no name an assembler takes", lineOf("edc:cname=\"LATB\"")},
  };
  for (const auto& c : cases) {
    try {
      ReadPackDevice(c.text);
      ADD_FAILURE() << c.name << ": taken";
    } catch (const InputError& failure) {
      EXPECT_NE(failure.message().find(c.message), std::string::npos) << c.name << ": " << failure.message();
      if (c.line != 0) EXPECT_EQ(failure.line(), c.line) << c.name;
      EXPECT_NE(failure.line(), 0u) << c.name;
    }
  }
}

TEST(PackLibraryTest, ComparesVersionsAsNumbers) {
  EXPECT_TRUE(OlderVersion("1.3.36", "1.28.451"));
  EXPECT_FALSE(OlderVersion("1.28.451", "1.3.36"));
  EXPECT_TRUE(OlderVersion("1.2", "1.2.1"));
  EXPECT_FALSE(OlderVersion("2.0", "2.0"));
  EXPECT_EQ(PartOfDeviceFile("PIC18F57Q43.PIC"), "18F57Q43");
  EXPECT_EQ(PartOfDeviceFile("pic18f57q43.pic"), "18F57Q43");
  EXPECT_EQ(PartOfDeviceFile("PIC16F84A.PIC"), std::nullopt);
}

// Packs are found as a device file, a pack's folder, an .atpack archive,
// or below a folder that holds them; the newest version wins.
TEST(PackLibraryTest, FindsPartsInEveryKindOfPlace) {
  const ScratchDirectory directory;
  const std::string device = ReadBytes(kFixture);
  const std::string other = [&] {
    std::string renamed = device;
    renamed.replace(renamed.find("PIC18F16Q99\">"), 11, "PIC18F26Q99");
    return renamed;
  }();
  // In the MPLAB X layout, two versions; and an archive, newer still for one part.
  directory.Write("home/Microchip/PIC18F-X_DFP/1.3.36/edc/PIC18F16Q99.PIC", device);
  directory.Write("home/Microchip/PIC18F-X_DFP/1.28.451/edc/PIC18F16Q99.PIC", device);
  directory.Write("home/Microchip/PIC18F-X_DFP/1.28.451/edc/PIC18F26Q99.PIC", other);
  testing::WriteZip(directory.path() / "home/Microchip.PIC18F-X_DFP.1.30.2.atpack",
                    {{"edc/PIC18F26Q99.PIC", other}, {"Microchip.PIC18F-X_DFP.pdsc", "<package/>"}});
  PackLibrary library({directory.path() / "home"});
  EXPECT_TRUE(library.Problems().empty());
  EXPECT_EQ(library.Parts(), (std::vector<std::string>{"18F16Q99", "18F26Q99"}));
  const std::optional<PackPart> folder = library.Find("18F16Q99");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->pack, "PIC18F-X_DFP 1.28.451");
  EXPECT_EQ(folder->device->name, "PIC18F16Q99");
  const std::optional<PackPart> archived = library.Find("18F26Q99");
  ASSERT_TRUE(archived);
  EXPECT_EQ(archived->pack, "PIC18F-X_DFP 1.30.2");
  EXPECT_NE(archived->file.find(".atpack(edc/PIC18F26Q99.PIC)"), std::string::npos);
  EXPECT_FALSE(library.Find("18F46Q99"));

  // A device file named alone is of no pack.
  PackLibrary alone({kFixture});
  const std::optional<PackPart> file = alone.Find("18F16Q99");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->pack, "");
  EXPECT_EQ(file->file, kFixture.string());
}

TEST(PackLibraryTest, SaysWhatIsWrongWithAPack) {
  const ScratchDirectory directory;
  directory.Write("notes.txt", "not a pack");
  directory.Write("broken.atpack", "not a zip archive at all");
  testing::WriteZip(directory.path() / "empty.atpack", {{"readme.txt", "no device files"}});
  directory.Write("faulty/edc/PIC18F16Q99.PIC",
                  "<edc:PIC xmlns:edc=\"http://crownking/edc\" edc:arch=\"18xxxx\">\n<oops>");
  PackLibrary library({directory.path() / "missing", directory.path() / "notes.txt", directory.path() / "broken.atpack",
                       directory.path() / "empty.atpack", directory.path() / "faulty"});
  EXPECT_FALSE(library.Find("18F16Q99"));
  std::vector<std::string> problems;
  for (const PackProblem& problem : library.Problems()) problems.push_back(problem.Text());
  const std::string folder = directory.path().string() + "/";
  EXPECT_EQ(problems, (std::vector<std::string>{
                          folder + "missing: File not found",
                          folder + "notes.txt: is neither a device file (.PIC) nor a device pack (.atpack)",
                          folder + "broken.atpack: is no device pack: Not a zip archive",
                          folder + "empty.atpack: is no device pack: it holds no edc/*.PIC",
                          folder + "faulty/edc/PIC18F16Q99.PIC:2: not well-formed XML: Start-end tags mismatch",
                      }));
}

// The pack's facts stand in the family's place: the core, the access
// bank's RAM and registers' page, the vector table's base, the memory.
TEST(PackPartTest, TakesThePartsFactsFromThePack) {
  PackLibrary library({kFixture});
  const PartLookup found = LookUpPart("pic18f16q99", &library);
  ASSERT_EQ(found.verdict, PartLookup::Verdict::Known);
  const Part& part = *found.part;
  EXPECT_EQ(part.Name(), "18F16Q99");
  EXPECT_TRUE(part.HasDeviceData());
  EXPECT_FALSE(part.NamedByGputils());
  EXPECT_EQ(part.PackFile(), kFixture.string());
  EXPECT_EQ(part.BankBits(), 6u);
  EXPECT_EQ(part.FileAddress(0x11, 0), 0x511u);
  EXPECT_EQ(part.FileAddress(0xD8, 0), 0x4D8u);
  EXPECT_EQ(part.RegisterName(0x3F3), "ADCON0");
  EXPECT_EQ(part.BitName(0x4D8, 2), "Z");
  EXPECT_EQ(part.FamilyOfPart().vectorBaseRegister, 0x45Du);
  EXPECT_EQ(part.ConfigurationLast(), ByteAddress(0x300004));
  EXPECT_EQ(part.ConfigurationRegister(ByteAddress(0x300003)), std::nullopt);
  EXPECT_EQ(part.ConfigurationRegister(ByteAddress(0x300004)), "CONFIG5");
  EXPECT_EQ(RegionOf(part.Regions(), ByteAddress(0x380001)).name, kEepromData);
  EXPECT_EQ(RegionOf(part.Regions(), ByteAddress(0x200030)).name, kIdLocations);
  ASSERT_TRUE(part.Interrupt(32));
  EXPECT_EQ(part.Interrupt(32)->name, "U1RX");
  EXPECT_FALSE(part.Interrupt(33));
  // The file name names it too, and a part in no pack is still none.
  ASSERT_TRUE(PartNamedByFileName("fw-pic18f16q99.hex", &library));
  EXPECT_TRUE(PartNamedByFileName("fw-pic18f16q99.hex", &library)->HasDeviceData());
  EXPECT_EQ(LookUpPart("18F26Q99", &library).verdict, PartLookup::Verdict::WithoutData);
}

}  // namespace
}  // namespace p18dis
