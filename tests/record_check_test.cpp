/*
 * Feeds whole hex file texts to ReadMemoryImage and compares what it reports, word for word and in
 * order, with lists written out by hand. Each case holds one text and its expected reports, and
 * FaultsOf turns the callback's RecordFault objects into strings that one parameterised test
 * compares as a list. A missing, extra or reordered report therefore fails the case, and an empty
 * list asserts that nothing is reported.
 */
#include "hex/record_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/input_error.h"
#include "hex/memory_image.h"

namespace p18dis {
namespace {

// Every fault and warning that reading `text` finds, in the order found.
std::vector<std::string> FaultsOf(const std::string& text) {
  MemoryByteSource source(text);
  std::vector<std::string> faults;
  ReadMemoryImage(source, [&](const RecordFault& fault) {
    faults.push_back((fault.warning ? "warning " : "") + std::to_string(fault.line) + ": " + fault.message);
  });
  return faults;
}

struct CheckCase {
  const char* name;
  std::string text;
  std::vector<std::string> faults;
};

// GoogleTest prints a failing case through this; without it the parameter would show as raw bytes.
std::ostream& operator<<(std::ostream& out, const CheckCase& c) { return out << c.name; }

class RecordCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RecordCheckTest, ReportsEveryFaultAndWarning) { EXPECT_EQ(FaultsOf(GetParam().text), GetParam().faults); }

using Faults = std::vector<std::string>;

const std::string kEnd = ":00000001FF\n";
const std::string kNoEnd = "warning 0: no end-of-file record (:00000001FF): the file may be cut short";

INSTANTIATE_TEST_SUITE_P(
    Records, RecordCheckTest,
    ::testing::Values(
        CheckCase{"GoodRecords", ":020000002A0EC6\r\n:0100000024DB\n:03000000010203F7\n" + kEnd,
                  Faults{"warning 2: this record, at 0000h, writes bytes that an earlier record wrote with other "
                         "values; its own are kept",
                         "warning 3: this record, at 0000h, writes bytes that an earlier record wrote with other "
                         "values; its own are kept"}},
        CheckCase{"EmptyText", "", Faults{kNoEnd, "0: holds no data record"}},
        CheckCase{"WrongChecksum", ":020000002A0EC7\n" + kEnd,
                  Faults{"1: checksum is C7h; the record's bytes make it C6h", "0: holds no data record"}},
        CheckCase{"LowerCaseDigitsCount", ":020000002a0ec6\n" + kEnd, {}},
        CheckCase{"OneCharacterTooMany", ":0200000002A0EC7\n:0100000011EE\n" + kEnd,
                  Faults{"1: record is 16 characters long; byte count 02h makes it 15"}},
        CheckCase{"DataMissing", ":100000002A0EC6\n:0100000011EE\n" + kEnd,
                  Faults{"1: record is 15 characters long; byte count 10h makes it 43"}},
        CheckCase{"FarTooLong", ":02000000" + std::string(1000, 'F') + "\n:0100000011EE\n" + kEnd,
                  Faults{"1: record is longer than 521 characters; byte count 02h makes it 15"}},
        CheckCase{"NotAHexDigit", ":02000000ZA0EC6\n:0100000011EE\n" + kEnd,
                  Faults{"1: 'Z' at column 10 is not a hexadecimal digit"}},
        CheckCase{"BadCount", ":0G0000002A0EC6\n:0100000011EE\n" + kEnd,
                  Faults{"1: byte count '0G' is not hexadecimal"}},
        CheckCase{"NoColon", "X020000002A0EC6\n:0100000011EE\n" + kEnd, Faults{"1: does not start with ':'"}},
        CheckCase{"OtherRecordTypesAreCheckedToo", ":020000040030CB\n:0000000\n:0100000011EE\n" + kEnd,
                  Faults{"1: checksum is CBh; the record's bytes make it CAh",
                         "2: record is 8 characters long; byte "
                         "count 00h makes it 11"}},
        CheckCase{"EveryBadLineWithItsNumber", "\n:020000002A0EC7\n:020000002A0EC6\n\n:020000002A0EC8\n" + kEnd,
                  Faults{"2: checksum is C7h; the record's bytes make it C6h",
                         "5: checksum is C8h; the record's bytes make it C6h"}},
        CheckCase{"TextAfterTheEndIsNotRead", ":0100000011EE\n" + kEnd + "\n:0100100022CD\nnot a record\n",
                  Faults{"warning 4: the text after the end-of-file record of line 2 is not read"}},
        CheckCase{"BytesWrittenAgainAlikeAreNoFault", ":0100000011EE\n:0100000011EE\n" + kEnd, {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace p18dis
