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
    ::testing::Values(HostileCase{"OnlyCarriageReturns", Text(std::string(10000, '\r')), {}},
                      HostileCase{"NulBytesOutsideFields", Text("\0\0\0\n:020000002A0EC6\0\0\n\0"s), Lines{kMovlw}},
                      HostileCase{"RandomBinary", [] { return RandomBinary(1 << 20); }, {}},
                      HostileCase{"FiftyMegabyteLine",
                                  [] { return std::string(50 << 20, 'x') + "\n:020000002A0EC6\n"; }, Lines{kMovlw}},
                      HostileCase{"FiftyMegabyteRecord",
                                  [] { return ":020000002A0EC6" + std::string(50 << 20, 'F') + "\n"; }, Lines{kMovlw}}),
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
  const std::string& name = GetParam().fileName;
  if (GetParam().create) directory.Write(name, ":020000002A0EC6\n");
  DecoderState state;
  const auto result = ListFile((directory.path() / name).string(), state);
  EXPECT_EQ(result.lines, GetParam().lines);
  EXPECT_EQ(result.failure, GetParam().failure);
}

// Names the system cannot show as text are still names of files.
INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest,
                         ::testing::Values(NameCase{"NotUtf8", "\xFF\xFE firmware \xE9.hex", true, Lines{kMovlw}},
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
