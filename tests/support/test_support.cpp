#include "support/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "base/input_error.h"
#include "base/text_format.h"
#include "hex/byte_source.h"
#include "listing/list_hex_file.h"

extern char** environ;

namespace p18dis {

void PrintTo(const DecoderState& state, std::ostream* out) {
  *out << "{Pending " << state.Pending << ", PendingKind " << static_cast<int>(state.PendingKind) << ", SavedWord "
       << std::hex << state.SavedWord << ", FastPending " << state.FastPending << ", CurrentAddress "
       << state.CurrentAddress << std::dec << "}";
}

void PrintTo(ByteAddress address, std::ostream* out) {
  *out << HexText(static_cast<std::int32_t>(address.Value()), 6) << 'h';
}
void PrintTo(WordAddress address, std::ostream* out) {
  *out << "word " << HexText(static_cast<std::int32_t>(address.Value()), 6) << 'h';
}

}  // namespace p18dis

namespace p18dis::testing {
namespace {

template <typename ListFunction>
ListingResult Collect(ListFunction list) {
  TextSink sink;
  ListingResult result;
  try {
    list(sink);
  } catch (const InputError& failure) {
    result.failure = failure.message();
    result.failureLine = failure.line();
  }
  result.lines = TakeLines(sink);
  return result;
}

}  // namespace

void PutWords(MemoryImage& image, std::uint32_t address, std::initializer_list<std::uint16_t> words) {
  for (const std::uint16_t word : words) {
    image.Put(address++, static_cast<std::uint8_t>(word & 0xFF));
    image.Put(address++, static_cast<std::uint8_t>(word >> 8));
  }
}

void PutBytes(MemoryImage& image, std::uint32_t address, std::initializer_list<std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) image.Put(address++, byte);
}

void WriteZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& members) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr) << path << ": zip error " << error;
  for (const auto& [name, contents] : members) {
    zip_source_t* source = zip_source_buffer(zip, contents.data(), contents.size(), 0);
    ASSERT_NE(source, nullptr);
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0) << zip_strerror(zip);
  }
  ASSERT_EQ(zip_close(zip), 0) << path;
}

std::string HexRecord(std::uint16_t offset, std::uint8_t type, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> fields = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(offset >> 8),
                                      static_cast<std::uint8_t>(offset), type};
  fields.insert(fields.end(), data.begin(), data.end());
  std::uint8_t sum = 0;
  std::string text = ":";
  for (const std::uint8_t field : fields) {
    sum = static_cast<std::uint8_t>(sum + field);
    text += HexText(field, 2);
  }
  return text + HexText(static_cast<std::uint8_t>(-sum), 2) + "\n";
}

std::vector<std::string> TakeLines(TextSink& sink) {
  // A listing line never holds a line feed of its own.
  return SplitLines(sink.Take(), "\n");
}

ListingResult ListText(std::string_view text, DecoderState& state) {
  return Collect([&](LineSink& sink) {
    MemoryByteSource source(text);
    ListHexText(source, sink, state);
  });
}

ListingResult ListText(std::string_view text) {
  DecoderState state;
  return ListText(text, state);
}

ListingResult ListFile(const std::string& fileName, DecoderState& state) {
  return Collect([&](LineSink& sink) { ListHexFile(fileName, sink, state); });
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "p18dis-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch directory");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::Write(const std::string& name, std::string_view contents) const {
  const auto file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return file.string();
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) : savedHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
  getrlimit(RLIMIT_FSIZE, &saved_);
  rlimit limit = saved_;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, savedHandler_);
}

pid_t StartProgram(const std::vector<std::string>& command, int in, int out, int err,
                   const std::filesystem::path& directory) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<std::string> arguments = command;
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

int StatusOf(pid_t child) {
  int wait = 0;
  if (child < 0 || waitpid(child, &wait, 0) != child) return -1;
  return WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
}

int OpenForWriting(const std::filesystem::path& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

ProgramOutcome RunProgram(const std::vector<std::string>& command, const std::filesystem::path& directory,
                          const std::filesystem::path& input, const std::filesystem::path& output) {
  ScratchDirectory captures;
  const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
  const int out =
      output.empty() ? OpenForWriting(captures.path() / "out") : open(output.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  const int err = OpenForWriting(captures.path() / "err");
  ProgramOutcome outcome;
  outcome.status = StatusOf(StartProgram(command, in, out, err, directory));
  for (const int descriptor : {in, out, err}) close(descriptor);
  if (output.empty()) outcome.out = ReadBytes(captures.path() / "out");
  outcome.err = ReadBytes(captures.path() / "err");
  return outcome;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SplitLines(std::string_view text, std::string_view terminator) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find(terminator);
    EXPECT_NE(end, std::string_view::npos) << "last line without terminator";
    if (end == std::string_view::npos) break;
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + terminator.size());
  }
  return lines;
}

std::string WithCrLf(std::string_view text) {
  std::string converted;
  for (const char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

std::filesystem::path SourcePath(const std::string& relative) {
  return std::filesystem::path(P18DIS_SOURCE_DIR) / relative;
}

int OpenDescriptorCount() {
  const std::filesystem::directory_iterator entries("/proc/self/fd");
  // The iterator holds one descriptor of its own while it runs.
  return static_cast<int>(std::distance(begin(entries), end(entries))) - 1;
}

}  // namespace p18dis::testing
