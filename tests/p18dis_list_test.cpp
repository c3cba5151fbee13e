// Runs the real p18dis-list and checks what it writes, where, and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::SourcePath;
using namespace std::string_literals;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Starts the lister with `arguments` and the given descriptors as its
// standard input, output and error.
pid_t StartLister(const std::vector<std::string>& arguments, int in, int out, int err) {
  std::vector<std::string> command{P18DIS_LIST_PROGRAM};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return testing::StartProgram(command, in, out, err);
}

using testing::OpenForWriting;
using testing::StatusOf;

// Runs the lister with `arguments`; standard output goes to `stdoutPath`
// when given, else it is captured; standard input comes from `stdinPath`.
Outcome RunLister(const std::vector<std::string>& arguments, const std::string& stdoutPath = {},
                  const std::string& stdinPath = "/dev/null") {
  ScratchDirectory captures;
  const std::string outPath = stdoutPath.empty() ? (captures.path() / "out").string() : stdoutPath;
  const std::string errPath = (captures.path() / "err").string();
  const int in = open(stdinPath.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = OpenForWriting(outPath);
  const int err = OpenForWriting(errPath);
  Outcome outcome;
  outcome.status = StatusOf(StartLister(arguments, in, out, err));
  for (const int descriptor : {in, out, err}) close(descriptor);
  if (stdoutPath.empty()) outcome.out = ReadBytes(outPath);
  outcome.err = ReadBytes(errPath);
  return outcome;
}

std::string WithCrLf(const std::string& text) {
  std::string converted;
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

const std::string kDemo = SourcePath("examples/demo.hex").string();
const std::string kDemoListing = ReadBytes(SourcePath("examples/demo.lst"));

class ListerTest : public ::testing::Test {
 protected:
  // The names in the scratch directory, to show that nothing was left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Path(const std::string& name) const { return (directory_.path() / name).string(); }

  ScratchDirectory directory_;
  const std::string failing_ =
      directory_.Write("failing.hex", ":020000002A0EC6\n:020002008160??\n:02000400ZZ\n:020006002A0EC6\n");
  const std::string failingListing_ = "L_0000\tMOVLW\tH'2A'\t\t; d'42'\nL_0001\tCPFSLT\tPORTB,A\n";
};

TEST_F(ListerTest, ListsToStandardOutputWithLineFeeds) {
  const auto outcome = RunLister({kDemo});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, kDemoListing);
  EXPECT_EQ(outcome.err, "");
}

TEST_F(ListerTest, WritesOutputFileWithCarriageReturnLineFeeds) {
  for (const auto& form : std::vector<std::vector<std::string>>{
           {"-o", Path("a.asm"), kDemo}, {kDemo, "--output", Path("a.asm")}, {"--output=" + Path("a.asm"), kDemo}}) {
    std::filesystem::remove(Path("a.asm"));
    const auto outcome = RunLister(form);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(ReadBytes(Path("a.asm")), WithCrLf(kDemoListing));
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.asm", "failing.hex"}));
}

TEST_F(ListerTest, ReplacesAnExistingFileKeepingItsPermissions) {
  directory_.Write("a.asm", "old contents that are longer than the new ones" + std::string(5000, '.'));
  std::filesystem::permissions(Path("a.asm"), std::filesystem::perms(0640));
  const auto outcome = RunLister({"-o", Path("a.asm"), kDemo});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(ReadBytes(Path("a.asm")), WithCrLf(kDemoListing));
  EXPECT_EQ(std::filesystem::status(Path("a.asm")).permissions(), std::filesystem::perms(0640));
}

TEST_F(ListerTest, ReplacesTheTargetOfASymbolicLink) {
  directory_.Write("real.asm", "old");
  std::filesystem::create_symlink(Path("real.asm"), Path("link.asm"));
  EXPECT_EQ(RunLister({"-o", Path("link.asm"), kDemo}).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.asm")));
  EXPECT_EQ(ReadBytes(Path("real.asm")), WithCrLf(kDemoListing));
}

TEST_F(ListerTest, FailureListsEarlierLinesOnStandardOutput) {
  const auto outcome = RunLister({failing_});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, failingListing_);
  EXPECT_EQ(outcome.err, "p18dis-list: " + failing_ + ":3: '$ZZ' is not a valid integer value\n");
}

TEST_F(ListerTest, FailureMessageIsWrittenWhole) {
  const std::string nul = directory_.Write("nul.hex",
                                           ":020000002\0"
                                           "0E\n"s);
  const auto outcome = RunLister({nul});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "p18dis-list: " + nul + ":1: '$0E2\0' is not a valid integer value\n"s);
}

TEST_F(ListerTest, FailureLeavesAnExistingOutputFileUntouched) {
  directory_.Write("a.asm", "precious");
  const auto outcome = RunLister({"-o", Path("a.asm"), failing_});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, failingListing_);
  EXPECT_EQ(outcome.err, "p18dis-list: " + failing_ + ":3: '$ZZ' is not a valid integer value\n");
  EXPECT_EQ(ReadBytes(Path("a.asm")), "precious");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.asm", "failing.hex"}));
}

TEST_F(ListerTest, FailureCreatesNoOutputFile) {
  const auto outcome = RunLister({"-o", Path("new.asm"), Path("missing.hex")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "p18dis-list: " + Path("missing.hex") + ": File not found\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"failing.hex"}));
}

TEST_F(ListerTest, FullDiskLeavesTheOutputFileAsItWas) {
  directory_.Write("a.asm", "precious");
  Outcome outcome;
  {
    testing::FileSizeLimit limit(500);
    outcome = RunLister({"-o", Path("a.asm"), kDemo});
  }
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "p18dis-list: cannot write \"" + Path("a.asm") + "\": File too large\n");
  EXPECT_EQ(ReadBytes(Path("a.asm")), "precious");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.asm", "failing.hex"}));
}

TEST_F(ListerTest, DeviceOutputIsWrittenDirectly) {
  const auto outcome = RunLister({"-o", "/dev/stdout", kDemo});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, WithCrLf(kDemoListing));
}

TEST_F(ListerTest, OutputIntoMissingDirectoryFails) {
  const auto outcome = RunLister({"-o", Path("nowhere/a.asm"), kDemo});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "p18dis-list: cannot create \"" + Path("nowhere/a.asm") + "\": No such file or directory\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"failing.hex"}));
}

TEST_F(ListerTest, FullStandardOutputIsAFailure) {
  const auto outcome = RunLister({kDemo}, "/dev/full");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "p18dis-list: cannot write standard output: No space left on device\n");
}

TEST_F(ListerTest, FullOutputDeviceIsAFailure) {
  const auto outcome = RunLister({"-o", "/dev/full", kDemo});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "p18dis-list: cannot write \"/dev/full\": No space left on device\n");
}

TEST_F(ListerTest, DashReadsStandardInput) {
  const auto outcome = RunLister({"-"}, {}, kDemo);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, kDemoListing);
  EXPECT_EQ(outcome.err, "");
}

TEST_F(ListerTest, StandardInputIsNamedInMessages) {
  const auto outcome = RunLister({"-"}, {}, failing_);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, failingListing_);
  EXPECT_EQ(outcome.err, "p18dis-list: <stdin>:3: '$ZZ' is not a valid integer value\n");
}

TEST_F(ListerTest, UnreadableFileIsNamedWithoutALine) {
  const auto outcome = RunLister({directory_.path().string()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "p18dis-list: " + directory_.path().string() + ": I/O error 21\n");
}

class ListerInterruptTest : public ListerTest, public ::testing::WithParamInterface<int> {};

// Interrupted while it waits for the rest of its input, the lister leaves
// OUT as it was and no temporary file beside it.
TEST_P(ListerInterruptTest, LeavesTheOutputFileAsItWas) {
  const int signal = GetParam();
  directory_.Write("a.asm", "precious");
  ScratchDirectory captures;
  int input[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  const int out = OpenForWriting(captures.path() / "out");
  const int err = OpenForWriting(captures.path() / "err");
  const pid_t child = StartLister({"-o", Path("a.asm"), "-"}, input[0], out, err);
  close(input[0]);
  ASSERT_GT(child, 0);
  const std::string records = ":020000002A0EC6\n:02000200816E??\n";
  ASSERT_EQ(write(input[1], records.data(), records.size()), static_cast<ssize_t>(records.size()));

  // The listing is under way once its temporary file stands beside OUT.
  for (int wait = 0; wait < 1000 && Entries().size() < 3; ++wait) usleep(10'000);
  EXPECT_EQ(Entries().size(), 3u);
  kill(child, signal);
  const int status = StatusOf(child);
  for (const int descriptor : {input[1], out, err}) close(descriptor);

  EXPECT_EQ(status, 128 + signal);
  EXPECT_EQ(ReadBytes(captures.path() / "err"), "");
  EXPECT_EQ(ReadBytes(Path("a.asm")), "precious");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.asm", "failing.hex"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, ListerInterruptTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

class ListerPipeTest : public ListerTest, public ::testing::WithParamInterface<bool> {};

// p18dis-list FILE | head -1: the reader takes one line and goes; the
// lister ends without a word, whether or not it was started with SIGPIPE ignored.
TEST_P(ListerPipeTest, ReaderThatStopsEndsTheListingQuietly) {
  std::string text;
  for (int i = 0; i < 20'000; ++i) text += ":100000002A0E2A0E2A0E2A0E2A0E2A0E2A0E2A0E00\n";
  const std::string big = directory_.Write("big.hex", text);
  ScratchDirectory captures;
  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int err = OpenForWriting(captures.path() / "err");
  const auto saved = std::signal(SIGPIPE, GetParam() ? SIG_IGN : SIG_DFL);
  const pid_t child = StartLister({big}, in, output[1], err);
  std::signal(SIGPIPE, saved);
  close(output[1]);

  std::string first;
  char c;
  while (read(output[0], &c, 1) == 1 && c != '\n') first += c;
  close(output[0]);
  const int status = StatusOf(child);
  for (const int descriptor : {in, err}) close(descriptor);

  EXPECT_EQ(first, "L_0000\tMOVLW\tH'2A'\t\t; d'42'");
  EXPECT_EQ(ReadBytes(captures.path() / "err"), "");
  EXPECT_EQ(status, 128 + SIGPIPE);
}

INSTANTIATE_TEST_SUITE_P(CallersSigpipe, ListerPipeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ignored" : "Default"; });

TEST_F(ListerTest, SourceGoesToStandardOutputOrAFileWithCrLf) {
  const auto toOutput = RunLister({"--source", kDemo});
  EXPECT_EQ(toOutput.status, 0);
  EXPECT_EQ(toOutput.err, "");
  EXPECT_NE(toOutput.out.find("\n\tLIST\tP=18F452\n"), std::string::npos);
  EXPECT_NE(toOutput.out.find("\nL_0010\tMOVLW\tH'2A'\t\t; d'42'\n"), std::string::npos);
  EXPECT_EQ(toOutput.out.find('\r'), std::string::npos);
  EXPECT_TRUE(toOutput.out.ends_with("\tEND\n"));

  const auto toFile = RunLister({"--source", "--processor=18F4520", "-o", Path("demo.asm"), kDemo});
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.out, "");
  std::string expected = WithCrLf(toOutput.out);
  expected.replace(expected.find("P=18F452"), 8, "P=18F4520");
  EXPECT_EQ(ReadBytes(Path("demo.asm")), expected);
}

// A source made of a damaged image would mislead: nothing is written, and an existing OUT stays.
TEST_F(ListerTest, SourceOfABadRecordWritesNothing) {
  const std::string damaged = directory_.Write("damaged.hex", ":020000002A0EC6\n:020002002A0EC5\n");
  directory_.Write("a.asm", "precious");
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"--source", damaged},
                                                                     {"--source", "-o", Path("a.asm"), damaged},
                                                                     {"--source", "-o", Path("new.asm"), damaged}}) {
    const auto outcome = RunLister(arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "p18dis-list: " + damaged + ":2: checksum is C5h; the record's bytes make it C4h\n");
  }
  EXPECT_EQ(ReadBytes(Path("a.asm")), "precious");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.asm", "damaged.hex", "failing.hex"}));
  const auto stdinOutcome = RunLister({"--source", "-"}, {}, failing_);
  EXPECT_EQ(stdinOutcome.status, 1);
  EXPECT_EQ(stdinOutcome.err, "p18dis-list: <stdin>:2: '?' at column 14 is not a hexadecimal digit\n");
}

TEST_F(ListerTest, VerifyReportsEveryBadRecordAndListsNothing) {
  const std::string bad =
      directory_.Write("bad.hex", ":020000002A0EC6\n:020000002A0EC7\n:02000000ZA0EC6\n:00000001FF\n");
  const auto outcome = RunLister({"--verify", bad});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "p18dis-list: " + bad + ":2: checksum is C7h; the record's bytes make it C6h\n" +
                             "p18dis-list: " + bad + ":3: 'Z' at column 10 is not a hexadecimal digit\n");
}

TEST_F(ListerTest, VerifyOfAGoodFileSaysNothing) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"--verify", kDemo}, {"--verify", "-"}}) {
    const auto outcome = RunLister(arguments, {}, kDemo);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
  }
}

TEST_F(ListerTest, VerifyOfAMissingFileFails) {
  const auto outcome = RunLister({"--verify", Path("missing.hex")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "p18dis-list: " + Path("missing.hex") + ": File not found\n");
}

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  const char* outStart;  // what standard output begins with
  const char* errStart;  // what standard error begins with
};

std::ostream& operator<<(std::ostream& out, const UsageCase& c) { return out << c.name; }

class ListerUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ListerUsageTest, AnswersTheCommandLine) {
  const auto outcome = RunLister(GetParam().arguments);
  EXPECT_EQ(outcome.status, GetParam().status);
  EXPECT_EQ(outcome.out.rfind(GetParam().outStart, 0), 0u) << outcome.out;
  EXPECT_EQ(outcome.err.rfind(GetParam().errStart, 0), 0u) << outcome.err;
  if (GetParam().status == 2) {
    EXPECT_NE(outcome.err.find("Usage: p18dis-list"), std::string::npos);
  }
  if (*GetParam().errStart == '\0') {
    EXPECT_EQ(outcome.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ListerUsageTest,
    ::testing::Values(
        UsageCase{"NoFile", {}, 2, "", "p18dis-list: missing FILE"},
        UsageCase{"TwoFiles", {kDemo, kDemo}, 2, "", "p18dis-list: only one FILE"},
        UsageCase{"UnknownOption", {"-x", kDemo}, 2, "", "p18dis-list: invalid option -- 'x'\n"},
        UsageCase{
            "UnknownLongOption", {"--frobnicate", kDemo}, 2, "", "p18dis-list: unrecognized option '--frobnicate'\n"},
        UsageCase{"OutputWithoutName", {kDemo, "-o"}, 2, "", "p18dis-list: option '-o' requires an argument\n"},
        UsageCase{"VerifyWithOutput",
                  {"--verify", "-o", "x.asm", kDemo},
                  2,
                  "",
                  "p18dis-list: --verify lists nothing, so it takes no output file\n"},
        UsageCase{"EmptyOutputName", {"--output=", kDemo}, 2, "", "p18dis-list: the output file name is empty\n"},
        UsageCase{"SourceWithVerify",
                  {"--source", "--verify", kDemo},
                  2,
                  "",
                  "p18dis-list: --verify writes nothing, so it takes no --source\n"},
        UsageCase{"ProcessorWithoutSource",
                  {"--processor=18F452", kDemo},
                  2,
                  "",
                  "p18dis-list: --processor names the part of the source, so it goes with --source\n"},
        UsageCase{"ProcessorThatIsNoName",
                  {"--source", "--processor", "18F452 x", kDemo},
                  2,
                  "",
                  "p18dis-list: '18F452 x' is no processor name: letters and digits only, such as 18F452\n"},
        UsageCase{"Help", {"--help"}, 0, "Usage: p18dis-list [OPTION]... FILE.hex\n", ""},
        UsageCase{"ShortHelp", {"-h"}, 0, "Usage: p18dis-list [OPTION]... FILE.hex\n", ""},
        UsageCase{"Version", {"--version"}, 0, "p18dis-list " P18DIS_VERSION "\n", ""},
        UsageCase{"DashDashEndsOptions", {"--", "-o"}, 1, "", "p18dis-list: -o: File not found"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace p18dis
