// Runs the real p18dis-list and checks what it writes, where, and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "forms/output_forms.h"
#include "notes/notes_file.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::SourcePath;
using namespace std::string_literals;

// Starts the lister with `arguments` and the given descriptors as its
// standard input, output and error.
pid_t StartLister(const std::vector<std::string>& arguments, int in, int out, int err) {
  // The program's own path goes first and `arguments` follow in their order. The call returns a
  // process id while the lister may still be running, so the caller must close its own copies of
  // the descriptors and collect the exit status through StatusOf.
  std::vector<std::string> command{P18DIS_LIST_PROGRAM};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return testing::StartProgram(command, in, out, err);
}

using testing::OpenForWriting;
using testing::StatusOf;
using testing::WithCrLf;

// Runs the lister to its end with `arguments`, standard input from `input`
// and standard output to `output` (kept when empty).
testing::ProgramOutcome RunLister(const std::vector<std::string>& arguments, const std::string& input = "/dev/null",
                                  const std::string& output = {}) {
  std::vector<std::string> command{P18DIS_LIST_PROGRAM};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return testing::RunProgram(command, {}, input, output);
}

// These constants are initialised before main, in the order they are written. kFiles has to stand
// above each constant that calls kFiles.Write or kFiles.path().
const std::string kDemo = SourcePath("examples/demo.hex").string();
// The expected listing with plain line feeds, as standard output gets it. Tests that read a file
// written through -o compare against WithCrLf of this text.
const std::string kDemoListing = ReadBytes(SourcePath("examples/demo.lst"));

// Files that the tests read, for the whole run.
const ScratchDirectory kFiles;
const std::string kFailing =
    kFiles.Write("failing.hex", ":020000002A0EC6\n:020002008160??\n:02000400ZZ\n:020006002A0EC6\n");
// The labels count instruction words, so the record at byte address 0002 gives L_0001.
const std::string kFailingListing = "L_0000\tMOVLW\tH'2A'\t\t; d'42'\nL_0001\tCPFSLT\tPORTB,A\n";
// The literal is split after \0 because a following 0 would be read as part of the octal escape.
// The s suffix covers the joined literal and keeps the bytes behind the NUL. The data text is
// "2\0" then "0E"; with the high byte put first, the message quotes '$0E2\0'.
const std::string kNul = kFiles.Write("nul.hex",
                                      ":020000002\0"
                                      "0E\n"s);
const std::string kBad = kFiles.Write("bad.hex", ":020000002A0EC6\n:020000002A0EC7\n:02000000ZA0EC6\n:00000001FF\n");
const std::string kMissing = (kFiles.path() / "missing.hex").string();
const std::string kEmpty = kFiles.Write("empty.hex", "");
// A blank line, an address record of type 04 and the end record: well formed, but with nothing of
// type 00 to list.
const std::string kNoData = kFiles.Write("nodata.hex", "\n:020000040030CA\n:00000001FF\n");

// GoogleTest builds a new fixture object for each test, so each one starts with a scratch
// directory of its own and Entries() shows just what that test and its lister runs put there.
class ListerTest : public ::testing::Test {
 protected:
  // The names in the scratch directory, to show that nothing was left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_.path())) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives names in no specified order; sorting lets the tests compare with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Only composes the path. The file need not exist, which the tests for missing inputs and new
  // outputs rely on.
  std::string Path(const std::string& name) const { return (directory_.path() / name).string(); }

  ScratchDirectory directory_;
};

TEST_F(ListerTest, WritesOutputFileWithCarriageReturnLineFeeds) {
  // The option is tried before FILE, after FILE, and in its long form joined with "=".
  for (const auto& form : std::vector<std::vector<std::string>>{
           {"-o", Path("a.asm"), kDemo}, {kDemo, "--output", Path("a.asm")}, {"--output=" + Path("a.asm"), kDemo}}) {
    // Without this, the file of the previous round would satisfy the comparison even if this form
    // wrote nothing.
    std::filesystem::remove(Path("a.asm"));
    const auto outcome = RunLister(form);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(ReadBytes(Path("a.asm")), WithCrLf(kDemoListing));
  }
  // One name left means that no temporary file stayed beside the output.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.asm"}));
}

TEST_F(ListerTest, ReplacesAnExistingFileKeepingItsPermissions) {
  // The old file has over 5000 bytes. If the lister wrote over it without cutting it, the tail of
  // dots would remain and the byte comparison would fail.
  directory_.Write("a.asm", "old contents that are longer than the new ones" + std::string(5000, '.'));
  // 0640 is neither the 0644 that a new file gets under the common umask 022 nor the 0600 of a
  // private temporary file, so a replacement that forgot to carry the mode over shows.
  std::filesystem::permissions(Path("a.asm"), std::filesystem::perms(0640));
  const auto outcome = RunLister({"-o", Path("a.asm"), kDemo});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(ReadBytes(Path("a.asm")), WithCrLf(kDemoListing));
  EXPECT_EQ(std::filesystem::status(Path("a.asm")).permissions(), std::filesystem::perms(0640));
}

TEST_F(ListerTest, ReplacesTheTargetOfASymbolicLink) {
  directory_.Write("real.asm", "old");
  // Renaming a finished file over link.asm would turn the link into a regular file and leave
  // real.asm old. The checks below catch both: the link must still be a link, and its target must
  // hold the listing.
  std::filesystem::create_symlink(Path("real.asm"), Path("link.asm"));
  EXPECT_EQ(RunLister({"-o", Path("link.asm"), kDemo}).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.asm")));
  EXPECT_EQ(ReadBytes(Path("real.asm")), WithCrLf(kDemoListing));
}

TEST_F(ListerTest, FailureLeavesAnExistingOutputFileUntouched) {
  directory_.Write("a.asm", "precious");
  const auto outcome = RunLister({"-o", Path("a.asm"), kFailing});
  EXPECT_EQ(outcome.status, 1);
  // The lines listed before the fault go to standard output instead of the file, so the user still
  // sees how far the listing came.
  EXPECT_EQ(outcome.out, kFailingListing);
  EXPECT_EQ(outcome.err, "p18dis-list: " + kFailing + ":3: '$ZZ' is not a valid integer value\n");
  EXPECT_EQ(ReadBytes(Path("a.asm")), "precious");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.asm"}));
}

TEST_F(ListerTest, FailureCreatesNoOutputFile) {
  // The input is missing, so there are no earlier lines to show: standard output stays empty and
  // the output file is not even created.
  const auto outcome = RunLister({"-o", Path("new.asm"), Path("missing.hex")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "p18dis-list: " + Path("missing.hex") + ": File not found\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(ListerTest, FullDiskLeavesTheOutputFileAsItWas) {
  directory_.Write("a.asm", "precious");
  testing::ProgramOutcome outcome;
  {
    // A limit on file size stands in for a full disk: a write past 500 bytes fails with EFBIG,
    // whose text is "File too large". The inner block ends the limit's life before the checks,
    // while `outcome` is declared outside so that it survives.
    testing::FileSizeLimit limit(500);
    outcome = RunLister({"-o", Path("a.asm"), kDemo});
  }
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "p18dis-list: cannot write \"" + Path("a.asm") + "\": File too large\n");
  EXPECT_EQ(ReadBytes(Path("a.asm")), "precious");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.asm"}));
}

TEST_F(ListerTest, OutputIntoMissingDirectoryFails) {
  const auto outcome = RunLister({"-o", Path("nowhere/a.asm"), kDemo});
  EXPECT_EQ(outcome.status, 1);
  // Unlike a fault in the input, an output that cannot be created sends no part of the listing to
  // standard output.
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "p18dis-list: cannot create \"" + Path("nowhere/a.asm") + "\": No such file or directory\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(ListerTest, FullStandardOutputIsAFailure) {
  // On Linux each write to /dev/full fails with ENOSPC. The lister has to notice this and answer
  // with status 1, not end as if the listing had arrived.
  const auto outcome = RunLister({kDemo}, "/dev/null", "/dev/full");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "p18dis-list: cannot write standard output: No space left on device\n");
}

TEST_F(ListerTest, FullOutputDeviceIsAFailure) {
  // The same device given by name: the message now quotes the output's path instead of speaking of
  // standard output.
  const auto outcome = RunLister({"-o", "/dev/full", kDemo});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "p18dis-list: cannot write \"/dev/full\": No space left on device\n");
}

// The parameter is the number of the signal to send.
class ListerInterruptTest : public ListerTest, public ::testing::WithParamInterface<int> {};

// Interrupted while it waits for the rest of its input, the lister leaves
// OUT as it was and no temporary file beside it.
TEST_P(ListerInterruptTest, LeavesTheOutputFileAsItWas) {
  const int signal = GetParam();
  directory_.Write("a.asm", "precious");
  // The captured streams get a directory of their own; inside directory_ they would be counted by
  // Entries() and spoil the wait for the temporary file.
  ScratchDirectory captures;
  int input[2];
  // O_CLOEXEC keeps the pipe's original descriptors from surviving into the lister. If it
  // inherited the write end, it would hold its own standard input open.
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  const int out = OpenForWriting(captures.path() / "out");
  const int err = OpenForWriting(captures.path() / "err");
  const pid_t child = StartLister({"-o", Path("a.asm"), "-"}, input[0], out, err);
  // The lister has its own copy of the read end. The write end stays open here, so after the
  // records below it waits for more input and does not see an end of file.
  close(input[0]);
  ASSERT_GT(child, 0);
  // Two records and no end record, so that the listing begins but cannot finish.
  const std::string records = ":020000002A0EC6\n:02000200816E??\n";
  ASSERT_EQ(write(input[1], records.data(), records.size()), static_cast<ssize_t>(records.size()));

  // The listing is under way once its temporary file stands beside OUT.
  for (int wait = 0; wait < 1000 && Entries().size() < 2; ++wait) usleep(10'000);
  // Two names are a.asm and the temporary file. The wait above gives up after 1000 rounds of 10
  // ms, about 10 seconds, and then this check reports that the listing did not get under way.
  EXPECT_EQ(Entries().size(), 2u);
  // Sent only after that wait: a signal that came before the temporary file existed would not show
  // whether the lister removes it.
  kill(child, signal);
  const int status = StatusOf(child);
  // input[1] must stay open until the status is collected. Closed earlier, it would give the
  // lister an end of file, and it could finish by itself and replace a.asm.
  for (const int descriptor : {input[1], out, err}) close(descriptor);

  // The shell's convention for a program ended by a signal: 130 for SIGINT, 143 for SIGTERM, 129
  // for SIGHUP.
  EXPECT_EQ(status, 128 + signal);
  EXPECT_EQ(ReadBytes(captures.path() / "err"), "");
  EXPECT_EQ(ReadBytes(Path("a.asm")), "precious");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.asm"}));
}

// sigabbrev_np, a GNU function, gives the name without its SIG, so the tests end in INT, TERM and
// HUP.
INSTANTIATE_TEST_SUITE_P(Signals, ListerInterruptTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// The parameter says whether the lister starts with SIGPIPE ignored (true) or with its default
// action (false).
class ListerPipeTest : public ListerTest, public ::testing::WithParamInterface<bool> {};

// p18dis-list FILE | head -1: the reader takes one line and goes; the
// lister ends without a word, whether or not it was started with SIGPIPE ignored.
TEST_P(ListerPipeTest, ReaderThatStopsEndsTheListingQuietly) {
  std::string text;
  // 20,000 records of 8 words make 160,000 instructions, far more text than a pipe holds, so the
  // lister is still writing when the reader goes. The checksum 00 does not fit the data, which the
  // plain listing lets pass.
  for (int i = 0; i < 20'000; ++i) text += ":100000002A0E2A0E2A0E2A0E2A0E2A0E2A0E2A0E00\n";
  const std::string big = directory_.Write("big.hex", text);
  ScratchDirectory captures;
  int output[2];
  // With O_CLOEXEC the lister does not inherit the read end. If it did, the pipe would still have
  // a reader after the test closed its own, and writing would block instead of failing.
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int err = OpenForWriting(captures.path() / "err");
  // An ignored signal stays ignored across exec, so the lister inherits what is set here. The old
  // action comes back right after the start, which keeps the change away from the rest of this
  // process.
  const auto saved = std::signal(SIGPIPE, GetParam() ? SIG_IGN : SIG_DFL);
  const pid_t child = StartLister({big}, in, output[1], err);
  std::signal(SIGPIPE, saved);
  // With the test's copy of the write end closed, the loop below gets an end of file, not an
  // endless wait, should the lister exit before it writes a line.
  close(output[1]);

  // Reading one byte at a time takes exactly the first line and leaves the rest in the pipe, as a
  // reader that has seen enough would.
  std::string first;
  char c;
  while (read(output[0], &c, 1) == 1 && c != '\n') first += c;
  // This has to come before StatusOf: while the read end is open the lister can sit blocked on a
  // full pipe, and waiting for it would not end.
  close(output[0]);
  const int status = StatusOf(child);
  for (const int descriptor : {in, err}) close(descriptor);

  EXPECT_EQ(first, "L_0000\tMOVLW\tH'2A'\t\t; d'42'");
  EXPECT_EQ(ReadBytes(captures.path() / "err"), "");
  // Status 141 in both cases: even when SIGPIPE was ignored at the start, the lister has to end as
  // though the signal had stopped it.
  EXPECT_EQ(status, 128 + SIGPIPE);
}

INSTANTIATE_TEST_SUITE_P(CallersSigpipe, ListerPipeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ignored" : "Default"; });

TEST_F(ListerTest, SourceGoesToStandardOutputOrAFileWithCrLf) {
  const auto toOutput = RunLister({"--source", kDemo});
  EXPECT_EQ(toOutput.status, 0);
  EXPECT_EQ(toOutput.err, "");
  EXPECT_NE(toOutput.out.find("\n\tLIST\tP=18F452\n"), std::string::npos);
  EXPECT_NE(toOutput.out.find("\nC_0020\tMOVLW\tH'2A'\t\t; d'42'\n"), std::string::npos);
  // Carriage returns belong to files written through -o; standard output has line feeds alone.
  EXPECT_EQ(toOutput.out.find('\r'), std::string::npos);
  EXPECT_TRUE(toOutput.out.ends_with("\tEND\n"));

  const auto toFile = RunLister({"--source", "--processor=18F4520", "-o", Path("demo.asm"), kDemo});
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.out, "");
  // The expected file is derived from the first run's text, so the two runs may differ in their
  // line ends, the LIST line and the header's sentence about the part, and nowhere else.
  std::string expected = WithCrLf(toOutput.out);
  expected.replace(expected.find("P=18F452"), 8, "P=18F4520");
  const std::string defaultPart = "; Written for the 18F452: no part was asked for, and the file name names none.";
  // ASSERT, not EXPECT: with npos as its position, the replace below would throw and hide the real
  // cause.
  ASSERT_NE(expected.find(defaultPart), std::string::npos);
  expected.replace(expected.find(defaultPart), defaultPart.size(), "; Written for the 18F4520, as asked.");
  EXPECT_EQ(ReadBytes(Path("demo.asm")), expected);
}

// A source made of a damaged image would mislead: nothing is written, and an existing OUT stays.
TEST_F(ListerTest, SourceOfABadRecordWritesNothing) {
  const std::string damaged = directory_.Write("damaged.hex", ":020000002A0EC6\n:020002002A0EC5\n");
  directory_.Write("a.asm", "precious");
  // Three outputs: standard output, a file that exists and a file that does not. The listing of
  // Entries() after the loop proves that new.asm was not made.
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"--source", damaged},
                                                                     {"--source", "-o", Path("a.asm"), damaged},
                                                                     {"--source", "-o", Path("new.asm"), damaged}}) {
    const auto outcome = RunLister(arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "p18dis-list: " + damaged + ":2: checksum is C5h; the record's bytes make it C4h\n");
  }
  EXPECT_EQ(ReadBytes(Path("a.asm")), "precious");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.asm", "damaged.hex"}));
  const auto stdinOutcome = RunLister({"--source", "-"}, kFailing);
  EXPECT_EQ(stdinOutcome.status, 1);
  EXPECT_EQ(stdinOutcome.err, "p18dis-list: <stdin>:2: '?' at column 14 is not a hexadecimal digit\n");
}

// What a stream must hold: the whole text, or a text it starts with.
struct Expected {
  std::string text;
  // True by default, so {""} in a case means that the stream must be empty, not that anything may
  // follow.
  bool whole = true;
};
// For streams whose tail a case leaves open, such as the usage text behind an error message.
Expected StartingWith(std::string text) { return {std::move(text), false}; }

// One run of the lister that leaves no file behind: its input, and what it writes and exits with.
struct RunCase {
  // Becomes the last part of the test's name through kRunName, so it has to be made of letters,
  // digits or underscores and be unique within its group.
  const char* name;
  std::vector<std::string> arguments;
  // 0 when the run succeeds, with or without warnings; 1 when an input or output fails it; 2 when
  // the command line is refused.
  int status;
  Expected out;
  Expected err;
  // Last in the struct so that cases which do not read standard input can leave it out.
  std::string input = "/dev/null";  // standard input
};

// GoogleTest prints a parameter with this operator; without it, a failure would show the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& out, const RunCase& c) { return out << c.name; }

// `stream` goes into the failure message, since both streams of a run pass through here.
void ExpectText(const std::string& actual, const Expected& expected, const char* stream) {
  if (expected.whole) {
    EXPECT_EQ(actual, expected.text) << stream;
  } else {
    EXPECT_TRUE(actual.starts_with(expected.text)) << stream << ": " << actual;
  }
}

// No scratch directory here: the inputs are shared ones that the cases read but do not change.
class ListerRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(ListerRunTest, AnswersTheCommandLine) {
  const RunCase& run = GetParam();
  const auto outcome = RunLister(run.arguments, run.input);
  EXPECT_EQ(outcome.status, run.status);
  ExpectText(outcome.out, run.out, "standard output");
  ExpectText(outcome.err, run.err, "standard error");
  // Wrong usage shows how to use the lister.
  if (run.status == 2) {
    EXPECT_NE(outcome.err.find("Usage: p18dis-list"), std::string::npos);
  }
}

// A generic lambda, so that it serves RunCase and CheckCase alike; it needs just a `name` in the
// parameter.
const auto kRunName = [](const auto& info) { return std::string(info.param.name); };

// Two contrasts to keep. "-o -" gives line feeds as standard output does, while "-o /dev/stdout"
// is a named output and gets carriage returns too. A file without data records is a mere notice
// with status 0 for the listing, but a failure with status 1 for --source, which would have
// nothing to write.
INSTANTIATE_TEST_SUITE_P(
    Listings, ListerRunTest,
    ::testing::Values(
        RunCase{"ToStandardOutputWithLineFeeds", {kDemo}, 0, {kDemoListing}, {""}},
        RunCase{"DashReadsStandardInput", {"-"}, 0, {kDemoListing}, {""}, kDemo},
        RunCase{"DeviceOutputIsWrittenDirectly", {"-o", "/dev/stdout", kDemo}, 0, {WithCrLf(kDemoListing)}, {""}},
        RunCase{"FailureListsEarlierLinesOnStandardOutput",
                {kFailing},
                1,
                {kFailingListing},
                {"p18dis-list: " + kFailing + ":3: '$ZZ' is not a valid integer value\n"}},
        RunCase{"StandardInputIsNamedInMessages",
                {"-"},
                1,
                {kFailingListing},
                {"p18dis-list: <stdin>:3: '$ZZ' is not a valid integer value\n"},
                kFailing},
        RunCase{"FailureMessageIsWrittenWhole",
                {kNul},
                1,
                {""},
                {"p18dis-list: " + kNul + ":1: '$0E2\0' is not a valid integer value\n"s}},
        // Nothing listed, for a reason of the file's own, which it names.
        RunCase{"EmptyFileHasNoDataRecords", {kEmpty}, 0, {""}, {"p18dis-list: " + kEmpty + ": no data records\n"}},
        RunCase{
            "OtherRecordsAreNoDataRecords", {kNoData}, 0, {""}, {"p18dis-list: " + kNoData + ": no data records\n"}},
        RunCase{"SourceWithoutDataRecordsWritesNothing",
                {"--source", "-"},
                1,
                {""},
                {"p18dis-list: <stdin>: holds no data record\n"},
                kNoData},
        RunCase{"DashOutputIsStandardOutput", {"-o", "-", kDemo}, 0, {kDemoListing}, {""}},
        RunCase{"UnreadableFileIsNamedWithoutALine",
                {kFiles.path().string()},
                1,
                {""},
                {"p18dis-list: " + kFiles.path().string() + ": I/O error 21\n"}}),
    kRunName);

// --verify puts its findings on standard error and nothing on standard output. Silence with status
// 0 is its answer for a good file.
INSTANTIATE_TEST_SUITE_P(
    Verify, ListerRunTest,
    ::testing::Values(RunCase{"ReportsEveryBadRecordAndListsNothing",
                              {"--verify", kBad},
                              1,
                              {""},
                              {"p18dis-list: " + kBad + ":2: checksum is C7h; the record's bytes make it C6h\n" +
                               "p18dis-list: " + kBad + ":3: 'Z' at column 10 is not a hexadecimal digit\n"}},
                      RunCase{"OfAGoodFileSaysNothing", {"--verify", kDemo}, 0, {""}, {""}},
                      RunCase{"OfStandardInputSaysNothing", {"--verify", "-"}, 0, {""}, {""}, kDemo},
                      RunCase{"OfAMissingFileFails",
                              {"--verify", kMissing},
                              1,
                              {""},
                              {"p18dis-list: " + kMissing + ": File not found\n"}}),
    kRunName);

// What --verify finds, and what --source makes of the same file: it refuses
// each fault and writes the source despite each warning, saying so first.
struct CheckCase {
  const char* name;
  // The whole text of the HEX file to check.
  std::string text;
  int status;           // of both
  // The word FILE stands for the file's path, which is known only once the test has written it. An
  // empty message means that both runs must keep standard error empty.
  std::string message;  // after "p18dis-list: ", without the file's name
};

std::ostream& operator<<(std::ostream& out, const CheckCase& c) { return out << c.name; }

class ListerCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ListerCheckTest, VerifyAndSourceAgree) {
  const CheckCase& c = GetParam();
  const ScratchDirectory directory;
  const std::string file = directory.Write("fw.hex", c.text);
  std::string expected = c.message.empty() ? "" : "p18dis-list: " + c.message;
  // A message may name the file more than once: EmptyFile has a warning and then an error, each
  // with its own FILE.
  for (std::size_t at = expected.find("FILE"); at != std::string::npos; at = expected.find("FILE", at)) {
    expected.replace(at, 4, file);
  }
  const auto verify = RunLister({"--verify", file});
  EXPECT_EQ(verify.status, c.status);
  // Every text starts with the empty string, so the first half proves nothing for a case without a
  // message; the second half then demands an empty stream. For the other cases, text behind the
  // expected start is tolerated.
  EXPECT_TRUE(verify.err.starts_with(expected) && (!expected.empty() || verify.err.empty())) << verify.err;
  const auto source = RunLister({"--source", file});
  EXPECT_EQ(source.status, c.status);
  EXPECT_TRUE(source.err.starts_with(expected) && (!expected.empty() || source.err.empty())) << source.err;
  // Source text appears exactly when the status is 0: a warning does not hold it back, and a fault
  // lets no part of it out.
  EXPECT_EQ(source.out.empty(), c.status != 0);
}

const std::string kEndOfFile = ":00000001FF\n";
// One MOVLW 2Ah at address 0: byte 0000h is 2A and byte 0001h is 0E. The cases below that write
// again build on these two bytes.
const std::string kMovlw = ":020000002A0EC6\n";

// In the two BytesWrittenAgain cases the second record writes address 0001h, where kMovlw put 0E.
// The value 55 differs and brings the warning; 0E again is the same and passes in silence. Most
// other cases append kEndOfFile so that the warning about a missing end record does not mix with
// the message under test.
INSTANTIATE_TEST_SUITE_P(
    Files, ListerCheckTest,
    ::testing::Values(
        CheckCase{"TextThatIsNoRecord", kMovlw + "hello world\n" + kEndOfFile, 1, "FILE:2: does not start with ':'"},
        CheckCase{"BinaryFile",
                  "\x7F"
                  "ELF\x02\x01\x01\0\0\n\x03\0>\0",
                  1, "FILE:1: does not start with ':'"},
        CheckCase{"EmptyFile", "", 1,
                  "warning: FILE: no end-of-file record (:00000001FF): the file may be cut short\n"
                  "p18dis-list: FILE: holds no data record"},
        CheckCase{"NoDataRecord", ":020000040030CA\n" + kEndOfFile, 1, "FILE: holds no data record"},
        CheckCase{"UnknownRecordType", kMovlw + ":020000062A0EC0\n" + kEndOfFile, 1,
                  "FILE:2: record type 06h is none of 00h to 05h"},
        CheckCase{"AddressRecordOfOneByte", kMovlw + ":0100000400FB\n" + kEndOfFile, 1,
                  "FILE:2: a record of type 04h carries 2 data bytes, not 1"},
        CheckCase{"CutAtALineEnd", kMovlw, 0,
                  "warning: FILE: no end-of-file record (:00000001FF): the file may be cut short\n"},
        CheckCase{"RecordsAfterTheEnd", kMovlw + kEndOfFile + ":0100100022CD\n", 0,
                  "warning: FILE:3: the text after the end-of-file record of line 2 is not read\n"},
        CheckCase{"BytesWrittenAgainWithOtherValues", kMovlw + ":0100010055A9\n" + kEndOfFile, 0,
                  "warning: FILE:2: this record, at 0001h, writes bytes that an earlier record wrote with other "
                  "values; its own are kept\n"},
        CheckCase{"BytesWrittenAgainAlike", kMovlw + ":010001000EF0\n" + kEndOfFile, 0, ""}),
    kRunName);

// An output never replaces an input, under any name: nothing is written,
// the input stays as it was, and the message names both.
TEST_F(ListerTest, RefusesAnOutputThatIsAnInput) {
  // Copies in the scratch directory, so that a lister which failed to refuse would damage no file
  // of the source tree.
  const std::string hex = directory_.Write("fw.hex", ReadBytes(kDemo));
  // The notes lie beside the image under its name plus ".p18dis", where the lister finds them
  // without --notes. The listing takes no notes, yet it must refuse to overwrite them as well.
  const std::string notes = directory_.Write("fw.hex.p18dis", "name 0000 start\n");
  const std::string pack =
      directory_.Write("packs/edc/PIC18F16Q99.PIC", ReadBytes(std::string(P18DIS_TEST_PACKS) + "/PIC18F16Q99.PIC"));
  std::filesystem::create_symlink(hex, Path("link.hex"));
  // A hard link is the same file with an equal claim to its name. Resolving paths does not reveal
  // that, as it would for a symbolic link, so the refusal cannot rest on comparing names.
  std::filesystem::create_hard_link(hex, Path("hard.hex"));
  std::filesystem::create_symlink(notes, Path("notes-link"));
  std::filesystem::create_hard_link(pack, Path("pack-link"));
  const struct {
    std::vector<std::string> arguments;
    std::string input;  // standard input
    std::string named;  // what the message says the output is
  } cases[] = {
      {{"-o", hex, hex}, "/dev/null", hex + ", the HEX file being read"},
      {{"--source", "-o", hex, hex}, "/dev/null", hex + ", the HEX file being read"},
      {{"-o", Path("link.hex"), hex}, "/dev/null", hex + ", the HEX file being read"},
      {{"--source", "-o", Path("hard.hex"), hex}, "/dev/null", hex + ", the HEX file being read"},
      {{"--source", "-o", hex, "-"}, hex, "<stdin>, the HEX file being read"},
      {{"--source", "-o", notes, hex}, "/dev/null", notes + ", the notes of " + hex},
      {{"-o", Path("notes-link"), hex}, "/dev/null", notes + ", the notes of " + hex},
      {{"--source", "--notes", notes, "-o", Path("notes-link"), hex}, "/dev/null", notes + ", the notes of " + hex},
      {{"--source", "--pack", Path("packs"), "-o", Path("pack-link"), hex},
       "/dev/null",
       pack + ", a file of the device packs"},
  };
  // Taken before the first run, so that each round is compared with the original bytes and not
  // with what an earlier round left.
  const std::string hexBytes = ReadBytes(hex), notesBytes = ReadBytes(notes), packBytes = ReadBytes(pack);
  for (const auto& c : cases) {
    const auto run = RunLister(c.arguments, c.input);
    // Status 2 here comes without the usage text: the comparison below takes the one message as
    // the whole of standard error.
    EXPECT_EQ(run.status, 2) << c.named;
    EXPECT_EQ(run.out, "");
    // Each case ends in "-o", the output and the input, so the second argument from the end is the
    // output as it was typed. The message gives it that way, and the input by its own name, even
    // where the two differ through a link.
    EXPECT_EQ(run.err, "p18dis-list: the output " + c.arguments[c.arguments.size() - 2] + " is " + c.named +
                           ": an output never replaces an input, and nothing is written\n");
    EXPECT_EQ(ReadBytes(hex), hexBytes);
    EXPECT_EQ(ReadBytes(notes), notesBytes);
    EXPECT_EQ(ReadBytes(pack), packBytes);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"fw.hex", "fw.hex.p18dis", "hard.hex", "link.hex", "notes-link",
                                                 "pack-link", "packs"}));
}

// Warnings come before the first line of the output they concern, so that a
// reader who stops early (| head) has them.
TEST_F(ListerTest, WarnsBeforeTheOutput) {
  const std::string demo = ReadBytes(kDemo);
  // Cut just before the end record to bring on the warning about a short file. The name holds
  // 18f16q99, which makes the lister look that part up in the pack.
  const std::string hex = directory_.Write("pic18f16q99-fw.hex", demo.substr(0, demo.rfind(":00000001FF")));
  directory_.Write("pic18f16q99-fw.hex.p18dis", "bogus\n");
  std::string faulty = ReadBytes(std::string(P18DIS_TEST_PACKS) + "/PIC18F16Q99.PIC");
  // The attribute edc:_addr="0x300001" is 20 characters long: 10 up to the equals sign, 8 for the
  // number and 2 quotes. Its new value is not a number, which makes the pack faulty.
  faulty.replace(faulty.find("edc:_addr=\"0x300001\""), 20, "edc:_addr=\"CONFIG\"");
  const std::string pack = directory_.Write("PIC18F16Q99.PIC", faulty);
  // Both streams share this one descriptor and with it one file position, so the file keeps the
  // order in which the lister wrote. Two separate openings would write over each other.
  const int both = testing::OpenForWriting(Path("both.txt"));
  const pid_t lister = StartLister({"--source", "--pack", pack, hex}, STDIN_FILENO, both, both);
  ::close(both);
  EXPECT_EQ(testing::StatusOf(lister), 0);
  const std::string written = ReadBytes(Path("both.txt"));
  const std::size_t firstLine = written.find("; " + hex + " as assembler source");
  ASSERT_NE(firstLine, std::string::npos) << written;
  for (const std::string& warning :
       {"p18dis-list: warning: " + pack + ":", "p18dis-list: warning: " + hex + ": no end-of-file record",
        "p18dis-list: warning: " + hex + ".p18dis:1: 'bogus' is no kind of note"}) {
    // A warning that is absent fails as well: find then gives npos, which is greater than any
    // position in the text.
    EXPECT_LT(written.find(warning), firstLine) << warning << "\n" << written;
  }
}
// Most refusals are matched by their start, because the usage text follows. --source and --verify
// are tried in both orders and must give one and the same message. A part without device data is
// no refusal: the listing is written with status 0 and a warning. After "--", "-o" counts as a
// file name, so the run fails with status 1 and not 2.
INSTANTIATE_TEST_SUITE_P(
    Usage, ListerRunTest,
    ::testing::Values(
        RunCase{"NoFile", {}, 2, {""}, StartingWith("p18dis-list: missing FILE")},
        RunCase{"TwoFiles", {kDemo, kDemo}, 2, {""}, StartingWith("p18dis-list: only one FILE")},
        RunCase{"UnknownOption", {"-x", kDemo}, 2, {""}, StartingWith("p18dis-list: invalid option -- 'x'\n")},
        RunCase{"UnknownLongOption",
                {"--frobnicate", kDemo},
                2,
                {""},
                StartingWith("p18dis-list: unrecognized option '--frobnicate'\n")},
        RunCase{"OutputWithoutName",
                {kDemo, "-o"},
                2,
                {""},
                StartingWith("p18dis-list: option '-o' requires an argument\n")},
        RunCase{"VerifyWithOutput",
                {"--verify", "-o", "x.asm", kDemo},
                2,
                {""},
                StartingWith("p18dis-list: --verify lists nothing, so it takes no output file\n")},
        RunCase{"EmptyOutputName",
                {"--output=", kDemo},
                2,
                {""},
                StartingWith("p18dis-list: the output file name is empty\n")},
        RunCase{"SourceWithVerify",
                {"--source", "--verify", kDemo},
                2,
                {""},
                StartingWith("p18dis-list: --verify writes nothing, so it takes no --source\n")},
        RunCase{"VerifyWithSource",
                {"--verify", "--source", kDemo},
                2,
                {""},
                StartingWith("p18dis-list: --verify writes nothing, so it takes no --source\n")},
        RunCase{"ProcessorWithVerify",
                {"--verify", "--processor=18F452", kDemo},
                2,
                {""},
                StartingWith("p18dis-list: --processor names the part the output is for, so it goes with the "
                             "listing or --source\n")},
        RunCase{"ProcessorThatIsNoPart",
                {"--processor=bogus", kDemo},
                2,
                {""},
                StartingWith("p18dis-list: 'bogus' is no part that gputils knows\n")},
        RunCase{"ProcessorNearAPart",
                {"--source", "--processor=f4550", kDemo},
                2,
                {""},
                StartingWith("p18dis-list: 'f4550' is no part that gputils knows; did you mean 18F4550?\n")},
        RunCase{"ProcessorOfAnotherFamily",
                {"--source", "--processor=PIC16F84A", kDemo},
                2,
                {""},
                StartingWith("p18dis-list: 'PIC16F84A' is no PIC18 part\n")},
        RunCase{"ProcessorWithoutDeviceData",
                {"--processor=p18f57q43", kDemo},
                0,
                StartingWith("L_0000\tGOTO\tL_0010\n"),
                {"p18dis-list: warning: gputils has no device data for 18F57Q43, and no device pack describes it: "
                 "its registers and bits are written as numbers, all but the core's (STATUS, WREG, the FSRs, the "
                 "table pointer, the stack)\n"}},
        RunCase{
            "ProcessorThatIsNoName",
            {"--source", "--processor", "18F452 x", kDemo},
            2,
            {""},
            StartingWith("p18dis-list: '18F452 x' is no processor name: letters and digits only, such as 18F452\n")},
        RunCase{"Help", {"--help"}, 0, StartingWith("Usage: p18dis-list [OPTION]... FILE.hex\n"), {""}},
        RunCase{"ShortHelp", {"-h"}, 0, StartingWith("Usage: p18dis-list [OPTION]... FILE.hex\n"), {""}},
        RunCase{"Version", {"--version"}, 0, {"p18dis-list " P18DIS_VERSION "\n"}, {""}},
        RunCase{"DashDashEndsOptions", {"--", "-o"}, 1, {""}, StartingWith("p18dis-list: -o: File not found")}),
    kRunName);

// Every form of the table is offered by --help, under its own option.
TEST(ListerHelpTest, OffersEveryForm) {
  const auto help = RunLister({"--help"});
  for (const OutputForm& form : OutputForms()) {
    // A form with an empty option has nothing to look up in the help.
    if (form.option.empty()) continue;
    // The line break and indent tie the match to the start of an entry, and the space behind keeps
    // an option from matching a longer one that begins with it.
    EXPECT_NE(help.out.find("\n      " + std::string(form.option) + " "), std::string::npos) << form.option;
  }
}

}  // namespace
}  // namespace p18dis

namespace p18dis {
namespace {

using testing::ReadBytes;
using testing::ScratchDirectory;

const std::string kPackFixture = std::string(P18DIS_TEST_PACKS) + "/PIC18F16Q99.PIC";

// An image whose file name names the 18F16Q99, which gputils does not know:
// BTFSS STATUS,2,A on the newer core, whose registers' page is 400h.
std::string NewerPartImage(const ScratchDirectory& directory) {
  using testing::HexRecord;
  // The first word is A4D8h, low byte first: A4h is BTFSS on bit 2 with the access bit clear, and
  // D8h is the register's offset. The empty record of type 1 ends the image, so no warning about a
  // missing end disturbs the tests that expect silence.
  return directory.Write("fw-pic18f16q99.hex", HexRecord(0, 0, {0xD8, 0xA4, 0x12, 0x00}) + HexRecord(0, 1, {}));
}

// Sets an environment variable while it lives, for the programs started then.
class EnvironmentSetting {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object; the string literals
  // passed here do.
  EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, since the text that getenv points to may change or go
    // away with that call.
    if (const char* before = std::getenv(name)) before_ = before;
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentSetting() {
    // A variable that was set to nothing and one that was not set are told apart: the first gets
    // its empty value back, the second is removed.
    if (before_) setenv(name_, before_->c_str(), 1);
    else unsetenv(name_);
  }
  // A copy would restore the variable a second time, and perhaps while the original was still
  // meant to hold.
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// A part gputils does not know is named from the packs that --pack or
// P18DIS_PACKS name: a device file, a pack's folder, an .atpack; the
// newest version of a pack wins.
TEST(ListerPackTest, NamesAPartFromThePacksNamed) {
  const ScratchDirectory directory;
  const std::string fixture = ReadBytes(kPackFixture);
  const std::string folder = (directory.path() / "packs").string();
  // The archive below carries the same device file, so the versions 1.0.0 and 2.0.0 that the cases
  // expect can only come from the folder and file names.
  directory.Write("packs/Microchip/PIC18F-X_DFP/1.0.0/edc/PIC18F16Q99.PIC", fixture);
  const std::string archive = (directory.path() / "Microchip.PIC18F-X_DFP.2.0.0.atpack").string();
  testing::WriteZip(archive, {{"edc/PIC18F16Q99.PIC", fixture}});
  const std::string hex = NewerPartImage(directory);
  // `packs` are options put before the rest of the command line, `environment` is the value of
  // P18DIS_PACKS, and `namedBy` is what the header must credit. The fourth case offers both
  // versions and expects 2.0.0; the last shows that --no-pack-search leaves P18DIS_PACKS in force.
  const struct {
    std::vector<std::string> packs;
    std::string environment;
    std::string namedBy;
  } cases[] = {
      {{"--pack", kPackFixture}, "", "device file " + kPackFixture},
      {{"--pack=" + folder}, "", "device pack PIC18F-X_DFP 1.0.0"},
      {{"--pack", archive}, "", "device pack PIC18F-X_DFP 2.0.0"},
      {{"--pack", folder, "--pack", archive}, "", "device pack PIC18F-X_DFP 2.0.0"},
      {{}, folder, "device pack PIC18F-X_DFP 1.0.0"},
      {{"--no-pack-search"}, folder, "device pack PIC18F-X_DFP 1.0.0"},
  };
  for (const auto& c : cases) {
    // Set in every round, even to an empty text, so that a value from the caller's environment
    // cannot decide the result.
    const EnvironmentSetting packs("P18DIS_PACKS", c.environment);
    std::vector<std::string> arguments = {"--source", hex};
    arguments.insert(arguments.begin(), c.packs.begin(), c.packs.end());
    const auto run = RunLister(arguments);
    EXPECT_EQ(run.status, 0) << c.namedBy << run.err;
    EXPECT_EQ(run.err, "") << c.namedBy;
    // The name Z for bit 2 comes from the pack. Without a usable pack the lister writes
    // STATUS,2,A, so this line shows that the pack was really used.
    EXPECT_NE(run.out.find("\tBTFSS\tSTATUS,Z,A\n"), std::string::npos) << c.namedBy;
    // The header's sentence is cut at spaces: what names the pack is read whole.
    std::string header = run.out.substr(0, run.out.find("\tLIST"));
    std::replace(header.begin(), header.end(), '\n', ' ');
    header.erase(std::unique(header.begin(), header.end(), [](char a, char b) { return a == ' ' && b == ';'; }),
                 header.end());
    EXPECT_NE(header.find(c.namedBy), std::string::npos) << header;
  }
  // Without a pack, the file name names no part that is known.
  const EnvironmentSetting none("P18DIS_PACKS", "");
  const auto bare = RunLister({"--source", hex});
  EXPECT_NE(bare.out.find("; Written for the 18F452: no part was asked for, and the file name names none."),
            std::string::npos);
}

// A faulty pack is named, with the line of its fault, and the part falls
// back to the core's registers; --pack goes with the forms that name a part.
TEST(ListerPackTest, SaysWhatIsWrongWithAPackAndGoesOn) {
  const ScratchDirectory directory;
  std::string faulty = ReadBytes(kPackFixture);
  // The same fault as in WarnsBeforeTheOutput: one address attribute of 20 characters gets a value
  // that is not a number.
  faulty.replace(faulty.find("edc:_addr=\"0x300001\""), 20, "edc:_addr=\"CONFIG\"");
  const std::string faultyFile = directory.Write("PIC18F16Q99.PIC", faulty);
  const std::string hex = NewerPartImage(directory);
  // Neither pack can be used: one is faulty and "gone" does not exist. The part is asked for by
  // name, so the run has to go on with warnings and status 0.
  const auto run = RunLister(
      {"--pack", faultyFile, "--pack", directory.path() / "gone", "--source", "--processor", "18F16Q99", hex});
  EXPECT_EQ(run.status, 0);
  // STATUS belongs to the core and keeps its name; its bit stays the number 2, since no pack was
  // there to call it Z.
  EXPECT_NE(run.out.find("\tBTFSS\tSTATUS,2,A\n"), std::string::npos);
  EXPECT_NE(run.err.find("p18dis-list: warning: gputils has no device data for 18F16Q99"), std::string::npos);
  EXPECT_NE(run.err.find("p18dis-list: warning: " + (directory.path() / "gone").string() + ": File not found\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("p18dis-list: warning: " + faultyFile + ":"), std::string::npos) << run.err;
  // The start and the end of the message are checked apart, which leaves the line number between
  // them open.
  EXPECT_NE(run.err.find("edc:DCRDef's edc:_addr 'CONFIG' is not a number\n"), std::string::npos) << run.err;

  const auto verify = RunLister({"--verify", "--pack", faultyFile, hex});
  EXPECT_EQ(verify.status, 2);
  EXPECT_NE(verify.err.find("--pack names the parts of the output, so it goes with the listing or --source"),
            std::string::npos)
      << verify.err;
}

// The reader's notes: a bad line is named and passed over, in line order
// with the notes that do not hold; a notes file that cannot be read fails
// the source, and only the source takes notes.
TEST_F(ListerTest, NotesTellWhatIsWrongWithThem) {
  const std::string hex = directory_.Write("fw.hex", testing::ReadBytes(kDemo));
  directory_.Write("fw.hex.p18dis", "name 0000 start\nname 0002 PORTB\nbogus 12\ncomment 0004 \x1B[31mred\n");
  const auto source = RunLister({"--source", "--processor", "18F452", hex});
  EXPECT_EQ(source.status, 0);
  EXPECT_EQ(source.err, "p18dis-list: warning: " + hex + ".p18dis:2: 'PORTB' is a register of the 18F452\n" +
                            "p18dis-list: warning: " + hex + ".p18dis:3: 'bogus' is no kind of note: part, image, " +
                            "name, comment, code, data, ram or bytes, then what it says\n" +
                            "p18dis-list: warning: " + hex + ".p18dis:4: a comment holds no control byte but tabs\n");
  // The good note still works: the name replaces the label at address 0 although the lines after
  // it were passed over.
  EXPECT_NE(source.out.find("\nstart\t"), std::string::npos);

  // A notes file asked for by name has to be there. Without --notes, an image that has no notes
  // beside it is written as usual.
  const auto missing = RunLister({"--source", "--notes", Path("none.p18dis"), hex});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find(Path("none.p18dis") + ": "), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");

  const auto listing = RunLister({"--notes", Path("fw.hex.p18dis"), hex});
  EXPECT_EQ(listing.status, 2);
  EXPECT_NE(listing.err.find("--notes gives the source"), std::string::npos) << listing.err;
}

// A notes file of junk costs a screen of messages, each byte shown printable,
// and the rest counted; a line too long for any note is refused.
TEST_F(ListerTest, NotesOfJunkGiveBoundedPrintableMessages) {
  const std::string hex = directory_.Write("fw.hex", testing::ReadBytes(kDemo));
  std::string junk;
  // Each line mixes control bytes, printable text and bytes above 7Fh, to show how each is quoted:
  // \x01 and \x1B as escapes, [2J as it stands, \xFF and \xC3 as escapes.
  for (int line = 0; line < 5000; ++line) junk += "\x01\x1B[2J\xFF\xC3\n";
  // The 13 characters in front of the filler push the line past the limit by 13.
  junk += "comment 0000 " + std::string(kLongestNoteLine, 'x') + "\n";
  directory_.Write("fw.hex.p18dis", junk);
  const auto source = RunLister({"--source", hex});
  EXPECT_EQ(source.status, 0);
  const std::vector<std::string> lines = testing::SplitLines(source.err, "\n");
  // 5001 bad lines give 100 messages and one line for the remaining 4901. ASSERT, because the
  // checks below index up to lines[100].
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[0], "p18dis-list: warning: " + hex + ".p18dis:1: '\\x01\\x1B[2J\\xFF\\xC3' is no kind of note: " +
                          "part, image, name, comment, code, data, ram or bytes, then what it says");
  EXPECT_EQ(lines[99].substr(0, lines[99].find(": '")), "p18dis-list: warning: " + hex + ".p18dis:100");
  EXPECT_EQ(lines[100], "p18dis-list: warning: " + hex + ".p18dis: 4901 more problems are not shown");
  for (const std::string& line : lines) {
    // The cast matters where char is signed: a byte from 80h up would be negative there and count
    // as a control byte.
    EXPECT_TRUE(std::ranges::none_of(line, [](char c) { return static_cast<unsigned char>(c) < 0x20; })) << line;
  }
  directory_.Write("fw.hex.p18dis", junk.substr(junk.rfind("comment")));
  EXPECT_EQ(RunLister({"--source", hex}).err,
            "p18dis-list: warning: " + hex +
                ".p18dis:1: the line is longer than 4096 characters, more than any note "
                "takes\n");
}

// A file name names the longest part its words start with; a word that
// reads as a part but is none known is named on standard error.
TEST_F(ListerTest, TheFileNameNamesItsPart) {
  const std::string image = ReadBytes(kDemo);
  // The "v2" behind the part runs on without a break; the lister must take 18F45K22 and drop the
  // rest.
  const std::string k22 = directory_.Write("pic18f45k22v2.hex", image);
  EXPECT_NE(RunLister({"--source", k22}).out.find("; Written for the 18F45K22, which the file name names."),
            std::string::npos);
  // 18F99X99 has the shape of a part but is none. The lister warns, writes the source for its
  // default 18F452 and ends with status 0.
  const std::string unknown = directory_.Write("pic18f99x99.hex", image);
  const auto run = RunLister({"--source", unknown});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "p18dis-list: warning: " + unknown + ": the file name's 18F99X99 is no part p18dis knows. " +
                         "Written for the 18F452: no part was asked for, and the file name names none.\n");
}

}  // namespace
}  // namespace p18dis
