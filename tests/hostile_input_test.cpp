// Whatever a user may hand the lister: each input lists what it can and
// stops with a clear message where the text is malformed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "listing/list_hex_file.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::ListFile;
using testing::ScratchDirectory;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

const std::string kMovlw = "L_0000\tMOVLW\tH'2A'\t\t; d'42'";

// Bytes from a fixed seed with no '0' among them, so that no line can be a data record.
std::string RandomBinary(std::size_t size) {
  std::mt19937 engine(1802);
  std::string bytes;
  while (bytes.size() < size) {
    const char byte = static_cast<char>(engine() >> 24);
    if (byte != '0') bytes += byte;
  }
  return bytes;
}

struct HostileCase {
  const char* name;
  // Made when the test runs: the large inputs would otherwise be built by
  // every process that merely lists the tests.
  std::function<std::string()> contents;
  Lines lines;
  std::string failure = {};
};

// Contents known in advance.
std::function<std::string()> Text(std::string text) {
  return [text = std::move(text)] { return text; };
}

std::ostream& operator<<(std::ostream& out, const HostileCase& c) { return out << c.name; }

class HostileFileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFileTest, ListsWhatItCanAndNamesWhatStoppedIt) {
  ScratchDirectory directory;
  DecoderState state;
  const auto result = ListFile(directory.Write("input.hex", GetParam().contents()), state);
  EXPECT_EQ(result.lines, GetParam().lines);
  EXPECT_EQ(result.failure, GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, HostileFileTest,
    ::testing::Values(
        HostileCase{"Empty", Text(""), {}}, HostileCase{"OnlyCarriageReturns", Text(std::string(10000, '\r')), {}},
        HostileCase{"CtrlZFirst", Text("\x1A:020000002A0EC6\n"), {}},
        HostileCase{"NulBytesOutsideFields", Text("\0\0\0\n:020000002A0EC6\0\0\n\0"s), Lines{kMovlw}},
        HostileCase{"NulByteInAField",
                    Text(":02000000\0"
                         "A0EC6\n"s),
                    {},
                    "'$0E\0A' is not a valid integer value"s},
        HostileCase{"RandomBinary", [] { return RandomBinary(1 << 20); }, {}},
        HostileCase{"FiftyMegabyteLine", [] { return std::string(50 << 20, 'x') + "\n:020000002A0EC6\n"; },
                    Lines{kMovlw}},
        HostileCase{"FiftyMegabyteRecord", [] { return ":020000002A0EC6" + std::string(50 << 20, 'F') + "\n"; },
                    Lines{kMovlw}},
        HostileCase{"CountLargerThanData", Text(":100000002A0E816E"), Lines{kMovlw, "L_0001\tMOVWF\tPORTB,A"},
                    "'$' is not a valid integer value"},
        HostileCase{"LowerCaseFields", Text(":02abcd00ff0ec6\n"), Lines{"L_55E6\tMOVLW\tH'FF'\t\t; d'255'"}},
        HostileCase{"BlankInCount", Text(": 2000000FF0E\n"), {}, "'$ 2' is not a valid integer value"},
        HostileCase{"BlankInAddress", Text(":020 00000FF0E\n"), {}, "'$0 00' is not a valid integer value"},
        HostileCase{"BlankInData", Text(":020000002A 0\n"), {}, "'$ 02A' is not a valid integer value"},
        HostileCase{"EveryOtherRecordType",
                    Text(":00000001FF\n:020000021000EC\n:0400000300003800C1\n:020000040030CA\n:04000005000000CD2A\n"
                         ":02000006FFFF00\n:020000FF2A0EC6\n"),
                    {}},
        HostileCase{"CrLfAndLfMixed", Text(":020000002A0EC6\r\n:02000000816E??\n"),
                    Lines{kMovlw, "L_0000\tMOVWF\tPORTB,A"}}),
    [](const auto& info) { return info.param.name; });

struct NameCase {
  const char* name;
  std::string fileName;  // inside a scratch directory
  bool create;
  Lines lines;
  std::string failure = {};
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.name; }

class HostileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(HostileNameTest, OpensWhatTheNameNames) {
  ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() / "folder.hex");
  const std::string& name = GetParam().fileName;
  if (GetParam().create) directory.Write(name, ":020000002A0EC6\n");
  DecoderState state;
  const auto result = ListFile((directory.path() / name).string(), state);
  EXPECT_EQ(result.lines, GetParam().lines);
  EXPECT_EQ(result.failure, GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest,
                         ::testing::Values(NameCase{"Directory", "folder.hex", false, {}, "I/O error 21"},
                                           NameCase{"Missing", "missing.hex", false, {}, "File not found"},
                                           NameCase{"NotUtf8", "\xFF\xFE firmware \xE9.hex", true, Lines{kMovlw}},
                                           NameCase{"NotUtf8Missing", "\xFF\xFE.hex", false, {}, "File not found"}),
                         [](const auto& info) { return info.param.name; });

// Every way of failing, ten thousand times over, in one process.
TEST(ResourceTest, FailingListingsLeaveNoDescriptorOpen) {
  ScratchDirectory directory;
  const std::string malformed = directory.Write("malformed.hex", ":020000002A0EC6\n:02000200ZZ\n");
  const std::string cut = directory.Write("cut.hex", ":0400000010");
  std::filesystem::create_directory(directory.path() / "folder");
  const std::vector<std::string> failing = {malformed, cut, (directory.path() / "folder").string(),
                                            (directory.path() / "missing.hex").string()};
  const int before = testing::OpenDescriptorCount();
  DecoderState state;
  for (int i = 0; i < 10000; ++i) {
    const auto result = ListFile(failing[static_cast<std::size_t>(i) % failing.size()], state);
    ASSERT_FALSE(result.failure.empty());
  }
  EXPECT_EQ(testing::OpenDescriptorCount(), before);
}

}  // namespace
}  // namespace p18dis
