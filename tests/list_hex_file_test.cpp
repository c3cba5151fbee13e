/*
 * Runs Intel HEX text through the listing and compares the lines, the failure message and the
 * number of the line that failed. Bytes flow from a source through ListHexText, which decodes the
 * words of data records into a sink, while a DecoderState carries an unfinished instruction from
 * one record to the next. The table cases go through ListText or ListFile; tests that need a
 * particular sink, the record count or the noted addresses call ListHexText themselves.
 */
#include "listing/list_hex_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hex/byte_source.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::ListFile;
using testing::ListText;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

struct ListingCase {
  const char* name;
  std::string text;
  Lines lines;
  std::string failure = {};  // empty: the listing succeeds
  // Counts from 1, so 0 can stand for no failure.
  std::size_t failureLine = 0;
};

std::ostream& operator<<(std::ostream& out, const ListingCase& c) { return out << c.name; }

class ListHexTextTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListHexTextTest, ListsRecordsInFileOrder) {
  const auto result = ListText(GetParam().text);
  // The lines are compared for failing text too, since those listed before the failure must stay.
  EXPECT_EQ(result.lines, GetParam().lines);
  EXPECT_EQ(result.failure, GetParam().failure);
  EXPECT_EQ(result.failureLine, GetParam().failureLine);
}

// Bytes come low first, so 2A 0E is the word 0E2Ah, and a label is the byte address halved, with
// an odd one rounded down: ABCDh gives 55E6h. A lone last byte takes FFh as its high byte, so 24h
// becomes FF24h. GOTO's second word may come from a later record, even one after the end-of-file
// record; at Ctrl-Z or the end of the text the instruction is incomplete. In WordCutAtEndOfLine
// the digits 10 and 0 still read as 0010h, a RETFIE, and the next word fails because no digits are
// left.
INSTANTIATE_TEST_SUITE_P(
    Records, ListHexTextTest,
    ::testing::Values(
        ListingCase{"OneRecord", ":020000002A0EC6\n", Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'"}},
        ListingCase{"WordAddressIsHalfTheByteAddress", ":020010002A0EC6\n", Lines{"L_0008\tMOVLW\tH'2A'\t\t; d'42'"}},
        ListingCase{"GotoAcrossRecords", ":040000002A0E10EFC5\n:0200040001F009\n:00000001FF\n",
                    Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'", "L_0001\tGOTO\tL_0110"}},
        ListingCase{"GotoAcrossOtherRecordTypes", ":0200000010EF\n:020000040030CA\n:00000001FF\n:0200020001F0\n",
                    Lines{"L_0000\tGOTO\tL_0110"}},
        ListingCase{"SixteenBytesAt0100h", ":10010000" + std::string(32, '0') + "EF\n",
                    Lines{"L_0080\tNOP", "L_0081\tNOP", "L_0082\tNOP", "L_0083\tNOP", "L_0084\tNOP", "L_0085\tNOP",
                          "L_0086\tNOP", "L_0087\tNOP"}},
        ListingCase{"TwoWordInstructionsShareALine", ":1001000010EF00F00000D8C0E8FF12EE34F00000\n",
                    Lines{"L_0080\tGOTO\tL_0010", "L_0082\tNOP", "L_0083\tMOVFF\tH'0D8',WREG",
                          "L_0085\tLFSR\tFSR1,H'234'", "L_0087\tNOP"}},
        ListingCase{"EveryOtherRecordType",
                    ":00000001FF\n:020000021000EC\n:0400000300003800C1\n:020000040030CA\n:04000005000000CD2A\n"
                    ":02000006FFFF00\n:020000FF2A0EC6\n",
                    {}},
        ListingCase{"EmptyFile", "", {}},
        ListingCase{"ExtendedAddressIsIgnored", ":020000040030CA\n:020002000000FC\n", Lines{"L_0001\tNOP"}},
        ListingCase{"OtherLinesSkipped", "\n   \nhello world\n:0200000200001C\n:020000002A0EC6\n;comment 00\n",
                    Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'"}},
        ListingCase{"LowerCaseDigits", ":02abcd00ff0ec6\n", Lines{"L_55E6\tMOVLW\tH'FF'\t\t; d'255'"}},
        ListingCase{"ColonAndChecksumAreNotChecked", "X020000002A0E\n", Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'"}},
        ListingCase{"LineFeedOnly", ":020000002A0EC6\n:02000200816E??\n",
                    Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'", "L_0001\tMOVWF\tPORTB,A"}},
        ListingCase{"CarriageReturnLineFeed", ":020000002A0EC6\r\n:02000200816E??\r\n",
                    Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'", "L_0001\tMOVWF\tPORTB,A"}},
        ListingCase{"LineEndsMixed", ":020000002A0EC6\r\n:02000000816E??\n",
                    Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'", "L_0000\tMOVWF\tPORTB,A"}},
        ListingCase{"LoneCarriageReturnInsideRecord", ":0200\r00002A0EC6", Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'"}},
        ListingCase{"CtrlZEndsTheText", ":020000002A0EC6\x1A\n:02000200816E??\n",
                    Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'"}},
        ListingCase{"OddCountTakesErasedHighByte", ":0100000024DB\n",
                    Lines{"L_0000\tdb\tH'24',H'FF'\t; NOP with Code FF24"}},
        ListingCase{"OddCountOfThree", ":030000002A0E12C1\n",
                    Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'", "L_0001\tdb\tH'12',H'FF'\t; NOP with Code FF12"}},
        ListingCase{"CountZeroListsNothing", ":00001000F0\n:020000002A0EC6\n",
                    Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'"}},
        ListingCase{"IncompleteInstructionAtEnd", ":0200000010EF\n",
                    Lines{"L_0000\tdb\tH'10',H'EF'\t; INCOMPLETE INSTRUCTION: EF10"}},
        ListingCase{
            "IncompleteMovffAtEnd", ":040000002A0ED8C0\n",
            Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'", "L_0001\tdb\tH'D8',H'C0'\t; INCOMPLETE INSTRUCTION: C0D8"}},
        ListingCase{"IncompleteBeforeCtrlZ", ":0200000010EF\n\x1A:0200020001F0\n",
                    Lines{"L_0000\tdb\tH'10',H'EF'\t; INCOMPLETE INSTRUCTION: EF10"}},
        ListingCase{"WordCutAtEndOfLine", ":04000000100", Lines{"L_0000\tRETFIE\t"}, "'$' is not a valid integer value",
                    1}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Failures, ListHexTextTest,
    ::testing::Values(
        ListingCase{"BlankInsideDataByte", ":040000002A0E2 0E\n:020000002A0EC6\n",
                    Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'"}, "'$0E2 ' is not a valid integer value", 1},
        ListingCase{"BadCount", ":0G00000000\n", {}, "'$0G' is not a valid integer value", 1},
        ListingCase{"BlankInCount", ": 200000000\n", {}, "'$ 2' is not a valid integer value", 1},
        ListingCase{"BlankInAddress", ":020 00000FF0E\n", {}, "'$0 00' is not a valid integer value", 1},
        ListingCase{"BadAddressAfterGoodCount", ":02000Z002A0E\n", {}, "'$000Z' is not a valid integer value", 1},
        ListingCase{"BadAddressWithCountZero", ":00x00000\n", {}, "'$x000' is not a valid integer value", 1},
        ListingCase{"CountLargerThanTheData", ":0400000000", Lines{"L_0000\tNOP"}, "'$' is not a valid integer value",
                    1},
        ListingCase{"BadLoneByte", ":01000000G", {}, "'$G' is not a valid integer value", 1},
        ListingCase{"NulInsideDataByte",
                    ":020000002\0"
                    "0E\n"s,
                    {},
                    "'$0E2\0' is not a valid integer value"s,
                    1},
        ListingCase{"LineNumberCountsEveryLine",
                    "\n:00000001FF\r\nab\rcd\n" + std::string(100000, 'x') + "\n:02000000ZZ\n",
                    {},
                    "'$ZZ' is not a valid integer value",
                    5},
        ListingCase{"MissingLoneByte", ":01000000", {}, "'$' is not a valid integer value", 1},
        ListingCase{"FailureKeepsEarlierLinesAndStops", ":020000002A0EC6\n:020002000E2X\n:020004002A0EC6\n",
                    Lines{"L_0000\tMOVLW\tH'2A'\t\t; d'42'"}, "'$2X0E' is not a valid integer value", 2}),
    [](const auto& info) { return info.param.name; });

TEST(ListHexStateTest, PendingInstructionOfAnEarlierListingIsForgotten) {
  DecoderState state;
  // The first listing fails between the two words of a GOTO.
  const auto failed = ListText(":0200000010EF\n:02000200ZZ\n", state);
  ASSERT_EQ(failed.failure, "'$ZZ' is not a valid integer value");
  // A GOTO without its second word is no finished line, so the failure leaves nothing of it in the
  // listing.
  ASSERT_TRUE(failed.lines.empty());

  // The same state serves both listings. Were the GOTO still pending, 0E2Ah would be taken for its
  // second word instead of being listed as MOVLW.
  const auto next = ListText(":020010002A0EC6\n", state);
  EXPECT_EQ(next.lines, Lines{"L_0008\tMOVLW\tH'2A'\t\t; d'42'"});
  EXPECT_TRUE(next.failure.empty());
}

// At the end of the text the open GOTO becomes an INCOMPLETE INSTRUCTION line. That must clear
// both flags, or the state would carry half an instruction into its next use.
TEST(ListHexStateTest, IncompleteInstructionLeavesNothingPending) {
  DecoderState state;
  ListText(":0200000010EF\n", state);
  EXPECT_FALSE(state.Pending);
  EXPECT_FALSE(state.FastPending);
}

TEST(ListHexStateTest, AddressesRestartWithEveryRecord) {
  // Records may come in any order; each word takes its own record's address.
  const auto result = ListText(":02000400000000\n:020000000000FE\n:020004000000FA\n");
  // Byte address 4 is word 2, so the labels run 2, 0, 2 as the records do, neither sorted nor
  // counted on.
  EXPECT_EQ(result.lines, (Lines{"L_0002\tNOP", "L_0000\tNOP", "L_0002\tNOP"}));
}

// A sink with no room to spare grows to each request exactly, so a line
// written beyond the room it asked for shows (under AddressSanitizer) or
// breaks the lines; every record here starts in a line the one before left open.
TEST(ListHexStateTest, LinesStayInTheRoomTheyAskFor) {
  std::string text;
  // Each record starts with F001h and ends with EF10h, the first word of a GOTO. The very first
  // F001h is listed by itself; every later one completes the GOTO of the record before.
  for (int i = 0; i < 200; ++i) text += ":0800000001F02A0E120010EF\n";
  text += ":0200000001F0\n";
  TextSink tight("\n", 1);
  MemoryByteSource source(text);
  DecoderState state;
  ListHexText(source, tight, state);
  const auto roomy = ListText(text);
  EXPECT_EQ(testing::TakeLines(tight), roomy.lines);
  // Three lines for each record and one for the GOTO that the final record closes: 200 * 3 + 1 =
  // 601.
  ASSERT_EQ(roomy.lines.size(), 601u);
  // The GOTO keeps the address of its first word, word 3, although its second word came from a
  // record at address 0.
  EXPECT_EQ(roomy.lines[3], "L_0003\tGOTO\tL_0110");
  EXPECT_EQ(roomy.lines[4], "L_0001\tMOVLW\tH'2A'\t\t; d'42'");
}

TEST(ListHexFileTest, ListsTheExampleAsItsListingShows) {
  DecoderState state;
  const auto result = ListFile(testing::SourcePath("examples/demo.hex").string(), state);
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.lines, testing::SplitLines(testing::ReadBytes(testing::SourcePath("examples/demo.lst")), "\n"));
}

TEST(ListHexFileTest, LongLinesAndManyRecordsStreamThrough) {
  testing::ScratchDirectory directory;
  // A single line of three million characters that is no record has to be passed over before the
  // first record is reached.
  std::string text = std::string(3'000'000, 'x') + "\n";
  for (int i = 0; i < 20'000; ++i) text += ":020000002A0EC6\r\n";
  DecoderState state;
  const auto result = ListFile(directory.Write("big.hex", text), state);
  EXPECT_EQ(result.failure, "");
  // Stops here on a wrong count, since back() on an empty vector is undefined.
  ASSERT_EQ(result.lines.size(), 20'000u);
  EXPECT_EQ(result.lines.back(), "L_0000\tMOVLW\tH'2A'\t\t; d'42'");
}

struct OpenCase {
  const char* name;
  std::string fileName;  // relative names are taken inside a scratch directory
  std::string failure;
};

std::ostream& operator<<(std::ostream& out, const OpenCase& c) { return out << c.name; }

class ListHexFileOpenTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ListHexFileOpenTest, ReportsWhyTheFileCannotBeRead) {
  testing::ScratchDirectory directory;
  directory.Write("plain.hex", ":020000002A0EC6\n");
  std::filesystem::create_directory(directory.path() / "folder");
  const std::string& name = GetParam().fileName;
  // An empty name must reach ListFile as it is: joined to the scratch directory it would name that
  // directory, and the case would no longer test an empty name.
  const std::string path = name.empty() || name.front() == '/' ? name : (directory.path() / name).string();
  DecoderState state;
  const auto result = ListFile(path, state);
  EXPECT_EQ(result.failure, GetParam().failure);
  EXPECT_TRUE(result.lines.empty());
}

// On Linux a path is limited to 4096 bytes and one component to 255, so 5000 and 300 characters go
// past these limits, and error 21 is EISDIR, the answer to reading a directory. The name with the
// NUL needs its explicit length of 11; without it the string would end at the NUL and name
// plain.hex, which exists.
INSTANTIATE_TEST_SUITE_P(Names, ListHexFileOpenTest,
                         ::testing::Values(OpenCase{"Missing", "missing.hex", "File not found"},
                                           OpenCase{"MissingDirectory", "nowhere/plain.hex", "File not found"},
                                           OpenCase{"FileUsedAsDirectory", "plain.hex/inner.hex", "File not found"},
                                           OpenCase{"Empty", "", "Invalid filename"},
                                           OpenCase{"TooLong", std::string(5000, 'n'), "Invalid filename"},
                                           OpenCase{"ComponentTooLong", std::string(300, 'n') + ".hex",
                                                    "Invalid filename"},
                                           OpenCase{"EmbeddedNul", std::string("plain.hex\0x", 11), "Invalid filename"},
                                           OpenCase{"Directory", "folder", "I/O error 21"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace p18dis

namespace p18dis {
namespace {

// The caller tells a file with nothing to list from one whose records list nothing.
TEST(ListHexCountTest, CountsTheDataRecordsWhateverTheyHold) {
  const auto count = [](std::string_view text) {
    MemoryByteSource source(text);
    TextSink sink;
    DecoderState state;
    return ListHexText(source, sink, state);
  };
  EXPECT_EQ(count(""), 0u);
  EXPECT_EQ(count("\n\nnot a record\n:020000040030CA\n:00000001FF\n"), 0u);
  // The record with a count of zero holds no bytes but is counted, while the address and
  // end-of-file records are not, which makes 2.
  EXPECT_EQ(count(":020000002A0EC6\n:020000040030CA\n:0000000000\n:00000001FF\n"), 2u);
}

}  // namespace
}  // namespace p18dis

namespace p18dis {
namespace {

// A view finds a listing line's place in memory, which its label, a 16-bit
// word address, does not tell: the extended address records (segment and
// linear) give it, and the listing stays as it is.
TEST(ListHexAddressTest, NotesTheFullByteAddressOfEachLine) {
  using testing::HexRecord;
  // A linear address gives the upper 16 bits and a segment is multiplied by 16: 0001h stands for
  // 10000h, 2000h for 20000h. Each new base replaces the last, so the NOP lies at 20010h, not
  // 30010h. The GOTO is EF4Dh F089h, target 894Dh, split over two records.
  const std::string text = HexRecord(0x0000, 0x00, {0x2A, 0x0E}) +                         // MOVLW at 0
                           HexRecord(0x0000, 0x04, {0x00, 0x01}) +                         // linear: 10000h
                           HexRecord(0x129A, 0x00, {0x2A, 0x0E, 0x4D, 0xEF}) +             // MOVLW, GOTO's first word
                           HexRecord(0x129E, 0x00, {0x89, 0xF0, 0x12}) +                   // its second, a lone byte
                           HexRecord(0x0000, 0x02, {0x20, 0x00}) +                         // segment: 20000h
                           HexRecord(0x0010, 0x00, {0x00, 0x00}) +                         // NOP
                           HexRecord(0x0000, 0x04, {0x00, 0x30}) +                         // linear: 300000h
                           HexRecord(0x0000, 0x00, {0x22}) + HexRecord(0x0000, 0x01, {});  // CONFIG1L
  MemoryByteSource source(text);
  TextSink sink;
  DecoderState state;
  std::vector<AddressLine> noted;
  ListHexText(source, sink, state, WordTextWriter::Instance(), &noted);
  const std::vector<std::string> lines = testing::TakeLines(sink);
  // The end is one past the last byte. The GOTO spans four bytes over both its records, and a lone
  // byte still takes a whole word, 112A0h to 112A2h. The texts are only the beginnings of the
  // lines.
  const struct {
    std::uint32_t start, end;
    std::string line;
  } expected[] = {{0x00000, 0x00002, "L_0000\tMOVLW"},        {0x1129A, 0x1129C, "L_094D\tMOVLW"},
                  {0x1129C, 0x112A0, "L_094E\tGOTO\tL_894D"}, {0x112A0, 0x112A2, "L_0950\tdb"},
                  {0x20010, 0x20012, "L_0008\tNOP"},          {0x300000, 0x300002, "L_0000\tdb"}};
  // The loop indexes the expected lines by the noted ones, so a different count has to stop the
  // test first.
  ASSERT_EQ(noted.size(), std::size(expected));
  for (std::size_t i = 0; i < noted.size(); ++i) {
    EXPECT_EQ(noted[i].start, ByteAddress(expected[i].start)) << expected[i].line;
    EXPECT_EQ(noted[i].end, ByteAddress(expected[i].end)) << expected[i].line;
    EXPECT_EQ(noted[i].line, i);
    EXPECT_TRUE(lines.at(i).starts_with(expected[i].line)) << lines.at(i);
  }
  // Noting changes nothing of the listing.
  EXPECT_EQ(testing::ListText(text).lines, lines);
}

}  // namespace
}  // namespace p18dis
