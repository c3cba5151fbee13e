// Helpers shared by the tests: collecting listing lines, scratch
// directories and files, and the project's own sample files.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/address.h"
#include "base/line_sink.h"
#include "decoder/decoder_state.h"
#include "hex/memory_image.h"

namespace p18dis {

// How a failed comparison shows a decoder state.
void PrintTo(const DecoderState& state, std::ostream* out);

// And an address, in hexadecimal with its unit: 01FFF8h, or word 00FFFCh.
void PrintTo(ByteAddress address, std::ostream* out);
void PrintTo(WordAddress address, std::ostream* out);

}  // namespace p18dis

namespace p18dis::testing {

// The lines `sink` took (its terminator LF), each without the terminator; the sink is left empty.
std::vector<std::string> TakeLines(TextSink& sink);

// What a listing produced: its lines and, if it failed, the message.
struct ListingResult {
  std::vector<std::string> lines;
  std::string failure;  // empty when the listing succeeded
  std::size_t failureLine = 0;
};

// Lists `text` as the contents of a HEX file.
ListingResult ListText(std::string_view text, DecoderState& state);
ListingResult ListText(std::string_view text);
ListingResult ListFile(const std::string& fileName, DecoderState& state);

// A fresh directory, removed with everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `contents` to the file `name` inside the directory, in folders
  // made for it where its name has them, and returns its path.
  std::string Write(const std::string& name, std::string_view contents) const;

 private:
  std::filesystem::path path_;
};

// Lets no file of this process, or of those it starts, grow beyond `bytes`
// while it lives, the way a full disk stops a write: writing past it fails
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int);
};

// Starts `command` (a program found on the PATH, or a path, then its
// arguments) with the given descriptors as its standard input, output and
// error, in `directory` unless that is empty; -1 when it cannot start.
pid_t StartProgram(const std::vector<std::string>& command, int in, int out, int err,
                   const std::filesystem::path& directory = {});
// A file created, or emptied, for a program's output; closed on exec.
int OpenForWriting(const std::filesystem::path& path);

// The exit status as a shell reports it: 128 + N for a process that signal N ended.
int StatusOf(pid_t child);

// What a finished program wrote and how it ended.
struct ProgramOutcome {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs `command` to its end in `directory`, with standard input from
// `input`, and keeps what it writes; its standard output goes to `output`
// instead when that is given.
ProgramOutcome RunProgram(const std::vector<std::string>& command, const std::filesystem::path& directory = {},
                          const std::filesystem::path& input = "/dev/null", const std::filesystem::path& output = {});

std::string ReadBytes(const std::filesystem::path& file);
std::vector<std::string> SplitLines(std::string_view text, std::string_view terminator);
// `text` with every LF preceded by CR, as files of the window and of -o OUT end their lines.
std::string WithCrLf(std::string_view text);
// One Intel HEX record, ":" to its checksum and a line feed.
// Puts `words` into `image` from byte address `address` on, low byte first.
void PutWords(MemoryImage& image, std::uint32_t address, std::initializer_list<std::uint16_t> words);
void PutBytes(MemoryImage& image, std::uint32_t address, std::initializer_list<std::uint8_t> bytes);

std::string HexRecord(std::uint16_t offset, std::uint8_t type, const std::vector<std::uint8_t>& data);
// Writes a zip archive at `path` that holds `members`, each a name and its contents.
void WriteZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& members);
std::filesystem::path SourcePath(const std::string& relative);
int OpenDescriptorCount();

}  // namespace p18dis::testing
