#include "hex/record_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/input_error.h"

namespace p18dis {
namespace {

std::vector<std::string> FaultsOf(const std::string& text) {
  MemoryByteSource source(text);
  std::vector<std::string> faults;
  CheckHexRecords(
      source, [&](const RecordFault& fault) { faults.push_back(std::to_string(fault.line) + ": " + fault.message); });
  return faults;
}

struct CheckCase {
  const char* name;
  std::string text;
  std::vector<std::string> faults;
};

std::ostream& operator<<(std::ostream& out, const CheckCase& c) { return out << c.name; }

class RecordCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RecordCheckTest, ReportsEveryBadDataRecord) { EXPECT_EQ(FaultsOf(GetParam().text), GetParam().faults); }

using Faults = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Records, RecordCheckTest,
    ::testing::Values(
        CheckCase{"GoodRecords", ":020000002A0EC6\r\n:0100000024DB\n:00000001FF\n:03000000010203F7\n", {}},
        CheckCase{"EmptyText", "", {}},
        CheckCase{"WrongChecksum", ":020000002A0EC7\n", Faults{"1: checksum is C7h; the record's bytes make it C6h"}},
        CheckCase{"LowerCaseDigitsCount", ":020000002a0ec6\n", {}},
        CheckCase{"OneCharacterTooMany", ":0200000002A0EC7\n",
                  Faults{"1: record is 16 characters long; byte count 02h makes it 15"}},
        CheckCase{"DataMissing", ":100000002A0EC6\n",
                  Faults{"1: record is 15 characters long; byte count 10h makes it 43"}},
        CheckCase{"FarTooLong", ":02000000" + std::string(1000, 'F') + "\n",
                  Faults{"1: record is longer than 521 characters; byte count 02h makes it 15"}},
        CheckCase{"NotAHexDigit", ":02000000ZA0EC6\n", Faults{"1: 'Z' at column 10 is not a hexadecimal digit"}},
        CheckCase{"BadCount", ":0G0000002A0EC6\n", Faults{"1: byte count '0G' is not hexadecimal"}},
        CheckCase{"NoColon", "X020000002A0EC6\n", Faults{"1: does not start with ':'"}},
        CheckCase{"OtherRecordTypesAreNotChecked", ":020000040030CB\n:0000000\n", {}},
        CheckCase{"EveryBadLineWithItsNumber", "\n:020000002A0EC7\n:020000002A0EC6\n\n:020000002A0EC8\n",
                  Faults{"2: checksum is C7h; the record's bytes make it C6h",
                         "5: checksum is C8h; the record's bytes make it C6h"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace p18dis
