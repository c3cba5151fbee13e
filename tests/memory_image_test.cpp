/*
 * Reads Intel HEX text into an image of the bytes it defines and checks which addresses hold what.
 * ReadMemoryImage either returns an image or throws InputError with a line number and a message;
 * the first table covers the images and the second the faults. The last tests look at overlapping
 * records and at NextDefined, the search by which BytesOf also walks an image.
 */
#include "hex/memory_image.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "base/input_error.h"

namespace p18dis {
namespace {

using Bytes = std::map<std::uint32_t, std::uint8_t>;

// Every byte the image defines, found by walking it as its readers do.
Bytes BytesOf(const MemoryImage& image) {
  Bytes bytes;
  // NextDefined includes the address it is given, so each step starts one past the byte just
  // found.
  for (auto address = image.NextDefined(0); address; address = image.NextDefined(*address + 1)) {
    bytes[*address] = *image.At(*address);
    // Adding 1 to the highest address wraps to 0, and the walk would begin again without end.
    if (*address == 0xFFFFFFFF) break;
  }
  return bytes;
}

struct ImageCase {
  const char* name;
  std::string text;
  Bytes bytes;
};

std::ostream& operator<<(std::ostream& out, const ImageCase& c) { return out << c.name; }

class ReadMemoryImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ReadMemoryImageTest, PlacesEveryDataByte) {
  MemoryByteSource source(GetParam().text);
  EXPECT_EQ(BytesOf(ReadMemoryImage(source)), GetParam().bytes);
}

// A linear base is the upper 16 bits of the address and a segment base counts in steps of 16:
// 0030h with offset 5 is 300005h, 1000h with offset 2 is 10002h. An offset past FFFFh wraps inside
// its 64 KB, so the second byte of a record at 1FFFFh goes to 10000h, not 20000h. Nothing after
// the end-of-file record is read, so the malformed line there raises no fault.
INSTANTIATE_TEST_SUITE_P(
    Records, ReadMemoryImageTest,
    ::testing::Values(
        ImageCase{"DataAtItsAddress", ":020010002A0EB6\n:00000001FF\n", Bytes{{0x10, 0x2A}, {0x11, 0x0E}}},
        ImageCase{"ExtendedLinearAddress", ":020000040030CA\n:010005008179\n", Bytes{{0x300005, 0x81}}},
        ImageCase{"ExtendedSegmentAddress", ":020000021000EC\n:0100020011EC\n", Bytes{{0x10002, 0x11}}},
        ImageCase{"LaterBaseReplacesEarlier", ":020000040030CA\n:020000021000EC\n:0100020011EC\n",
                  Bytes{{0x10002, 0x11}}},
        ImageCase{"OffsetWrapsWithinItsSegment", ":020000040001F9\n:02FFFF00AABB9B\n",
                  Bytes{{0x1FFFF, 0xAA}, {0x10000, 0xBB}}},
        ImageCase{"RecordAcrossPages", ":0800FC000102030405060708D8\n",
                  Bytes{{0xFC, 1}, {0xFD, 2}, {0xFE, 3}, {0xFF, 4}, {0x100, 5}, {0x101, 6}, {0x102, 7}, {0x103, 8}}},
        ImageCase{"RecordAtTheTopOfMemory", ":02000004FFFFFC\n:04FFFC000A0B0C0DD3\n",
                  Bytes{{0xFFFFFFFC, 0x0A}, {0xFFFFFFFD, 0x0B}, {0xFFFFFFFE, 0x0C}, {0xFFFFFFFF, 0x0D}}},
        ImageCase{"LaterRecordWins", ":020000002A0EC6\n:0100010055A9\n", Bytes{{0x00, 0x2A}, {0x01, 0x55}}},
        ImageCase{"RecordsInAnyOrder", ":0100100022CD\n:0100000011EE\n", Bytes{{0x00, 0x11}, {0x10, 0x22}}},
        ImageCase{"StartAddressesSayNothingOfMemory", ":0400000300003800C1\n:04000005000000CD2A\n:0100000011EE\n",
                  Bytes{{0x00, 0x11}}},
        ImageCase{"EndOfFileEndsTheReading", ":0100000011EE\n:00000001FF\n:0100100022CD\nnot a record\n",
                  Bytes{{0x00, 0x11}}},
        ImageCase{"EmptyLinesPassedOver", "\n:0100000011EE\r\n\r\n", Bytes{{0x00, 0x11}}},
        ImageCase{"NoEndOfFileRecord", ":0100000011EE", Bytes{{0x00, 0x11}}},
        ImageCase{"LowerCaseDigits", ":020010002a0eb6\n", Bytes{{0x10, 0x2A}, {0x11, 0x0E}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
  const char* name;
  std::string text;
  // 0 when the fault belongs to the text as a whole, as when it holds no data record.
  std::size_t line;
  std::string message;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

class ReadMemoryImageFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReadMemoryImageFaultTest, NamesTheLineAndWhatIsWrong) {
  MemoryByteSource source(GetParam().text);
  try {
    ReadMemoryImage(source);
    // Reached only if nothing was thrown; without it such a case would pass unnoticed.
    ADD_FAILURE() << "no failure raised";
  } catch (const InputError& failure) {
    EXPECT_EQ(failure.line(), GetParam().line);
    EXPECT_EQ(failure.message(), GetParam().message);
  }
}

// The checksum brings the sum of a record's bytes to 0 modulo 256: 02h + 2Ah + 0Eh = 3Ah, so C6h.
// A record has 11 characters besides its data, so count 02h makes 11 + 2 * 2 = 15. Columns count
// from 1 with the colon included. The records with a wrong type or data length carry matching
// checksums, so that the checksum is not the fault reported.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReadMemoryImageFaultTest,
    ::testing::Values(
        FaultCase{"WrongChecksum", ":0100000011EE\n:020000002A0EC7\n", 2,
                  "checksum is C7h; the record's bytes make it C6h"},
        FaultCase{"TextThatIsNoRecord", ":0100000011EE\nhello\n", 2, "does not start with ':'"},
        FaultCase{"CutRecord", ":020000002A0E\n", 1, "record is 13 characters long; byte count 02h makes it 15"},
        FaultCase{"TooShortForACount", ":0\n", 1, "record is 2 characters long"},
        FaultCase{"ColonAlone", ":0100000011EE\n:\n", 2, "record is 1 character long"},
        FaultCase{"NotADigit", ":02000000ZA0EC6\n", 1, "'Z' at column 10 is not a hexadecimal digit"},
        FaultCase{"BadAddressRecordIsAFaultToo", ":020000040030CB\n", 1,
                  "checksum is CBh; the record's bytes make it CAh"},
        FaultCase{"UnknownType", ":020000062A0EC0\n", 1, "record type 06h is none of 00h to 05h"},
        FaultCase{"LinearAddressOfOneByte", ":0100000400FB\n", 1, "a record of type 04h carries 2 data bytes, not 1"},
        FaultCase{"EndOfFileWithData", ":01000001FFFF\n", 1, "a record of type 01h carries 0 data bytes, not 1"},
        FaultCase{"NoDataRecord", ":020000040030CA\n:00000001FF\n", 0, "holds no data record"},
        FaultCase{"Empty", "", 0, "holds no data record"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryImageTest, OverlapsAreListedMergedInAddressOrder) {
  MemoryByteSource good(
      ":0400100001020304E2\n"  // 0010h-0013h
      ":0400000001020304F2\n"  // 0000h-0003h
      ":020011000506E2\n"      // 0011h-0012h again
      ":020002000708ED\n"      // 0002h-0003h again
      ":020013000909D9\n");    // 0013h again, 0014h new
  const MemoryImage image = ReadMemoryImage(good);
  // Both ends of a range are included. 11h-12h and 13h were written again by different records,
  // but they touch and become one range; 14h was written once and stays out.
  EXPECT_EQ(image.Overlaps(), (std::vector<AddressRange>{{0x02, 0x03}, {0x11, 0x13}}));
  EXPECT_EQ(image.At(0x12), 0x06);
  EXPECT_EQ(image.At(0x13), 0x09);
  EXPECT_EQ(image.At(0x14), 0x09);
  EXPECT_EQ(image.At(0x15), std::nullopt);
}

TEST(MemoryImageTest, FindsTheNextDefinedByteAcrossPages) {
  MemoryImage image;
  image.Put(0x0005, 1);
  image.Put(0x12345, 2);
  image.Put(0xF00000, 3);
  EXPECT_EQ(image.NextDefined(0), 0x0005u);
  EXPECT_EQ(image.NextDefined(6), 0x12345u);
  EXPECT_EQ(image.NextDefined(0x12300), 0x12345u);
  EXPECT_EQ(image.NextDefined(0x12346), 0xF00000u);
  EXPECT_EQ(image.NextDefined(0xF00001), std::nullopt);
  EXPECT_EQ(MemoryImage().NextDefined(0), std::nullopt);
}

}  // namespace
}  // namespace p18dis
