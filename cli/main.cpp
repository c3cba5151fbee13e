// p18dis-list: the listing of an Intel HEX file on standard output or in a
// file, for scripts and batch work.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "cli/line_writer.h"
#include "cli/output_error.h"
#include "cli/replacing_file.h"
#include "decoder/decoder_state.h"
#include "listing/file_byte_source.h"
#include "listing/list_hex_file.h"
#include "listing/listing_error.h"
#include "listing/memory_image.h"
#include "listing/record_check.h"
#include "listing/source_text.h"

namespace p18dis {
namespace {

constexpr const char* kProgram = "p18dis-list";
constexpr const char* kUsage =
    "Usage: p18dis-list [-o OUT] FILE.hex\n"
    "       p18dis-list --source [--processor NAME] [-o OUT] FILE.hex\n"
    "       p18dis-list --verify FILE.hex\n";
constexpr const char* kHelp =
    "Usage: p18dis-list [OPTION]... FILE.hex\n"
    "Disassemble the PIC18 program words of an Intel HEX file; FILE - reads\n"
    "standard input.\n"
    "\n"
    "  -o, --output=OUT  write the listing to OUT, lines ended by CR LF, instead of\n"
    "                    standard output with lines ended by LF; a regular OUT is\n"
    "                    replaced only when the whole file was listed\n"
    "      --source      write assembler source instead of the listing: the whole\n"
    "                    memory image, in address order, which gpasm assembles\n"
    "                    back to the same bytes; every record must be sound\n"
    "      --processor=NAME  the part the source names (LIST P=NAME); 18F452 by\n"
    "                    default\n"
    "      --verify      list nothing; check each data record's length against its\n"
    "                    byte count and its checksum, and report every bad record\n"
    "                    on standard error\n"
    "  -h, --help        show this help and exit\n"
    "      --version     show the version and exit\n"
    "\n"
    "When the file cannot be read or holds a malformed field, the lines listed\n"
    "before the failure go to standard output (to OUT itself when OUT is a device\n"
    "or a pipe), the message to standard error as FILE:LINE: MESSAGE (FILE:\n"
    "MESSAGE for a file that cannot be read), and the exit status is 1.\n"
    "--source writes nothing when a record is bad, and the exit status is 1.\n"
    "--verify exits with status 1 when a record is bad. Wrong usage gives exit\n"
    "status 2.\n";

struct Options {
  std::string input;
  std::optional<std::string> output;
  bool verify = false;
  bool source = false;
  std::optional<std::string> processor;
};

// Writes the message whole, even a NUL byte that a malformed field holds.
void Report(const std::string& message) {
  const std::string line = std::string(kProgram) + ": " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int Fail(const std::string& message) {
  Report(message);
  return 1;
}

// Help and version go through stdio; a full disk must not pass unnoticed.
int Printed() {
  return std::fflush(stdout) == 0 ? 0 : Fail(std::string("cannot write standard output: ") + std::strerror(errno));
}

int UsageError() {
  std::fputs(kUsage, stderr);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
  return 2;
}

// Returns the exit status when the command line asks for no listing.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  enum { kVersion = 256, kVerify, kSource, kProcessor };
  static const option kLongOptions[] = {
      {"output", required_argument, nullptr, 'o'},
      {"verify", no_argument, nullptr, kVerify},
      {"source", no_argument, nullptr, kSource},
      {"processor", required_argument, nullptr, kProcessor},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // getopt would name the program by its full path
  int choice;
  while ((choice = getopt_long(argc, argv, ":o:h", kLongOptions, nullptr)) != -1) {
    switch (choice) {
      case 'o': options.output = optarg; break;
      case kVerify: options.verify = true; break;
      case kSource: options.source = true; break;
      case kProcessor: options.processor = optarg; break;
      case 'h': std::fputs(kHelp, stdout); return Printed();
      case kVersion: std::printf("%s %s\n", kProgram, P18DIS_VERSION); return Printed();
      case ':': Report("option '" + std::string(argv[optind - 1]) + "' requires an argument"); return UsageError();
      default:
        if (optopt != 0) Report(std::string("invalid option -- '") + static_cast<char>(optopt) + "'");
        else Report("unrecognized option '" + std::string(argv[optind - 1]) + "'");
        return UsageError();
    }
  }
  if (options.verify && options.output) {
    Report("--verify lists nothing, so it takes no output file");
    return UsageError();
  }
  if (options.verify && options.source) {
    Report("--verify writes nothing, so it takes no --source");
    return UsageError();
  }
  if (options.processor && !options.source) {
    Report("--processor names the part of the source, so it goes with --source");
    return UsageError();
  }
  if (options.processor && !IsProcessorName(*options.processor)) {
    Report("'" + *options.processor + "' is no processor name: letters and digits only, such as 18F452");
    return UsageError();
  }
  if (options.output && options.output->empty()) {
    Report("the output file name is empty");
    return UsageError();
  }
  if (argc - optind != 1) {
    if (argc - optind == 0) std::fprintf(stderr, "%s: missing FILE\n", kProgram);
    else std::fprintf(stderr, "%s: only one FILE at a time\n", kProgram);
    return UsageError();
  }
  options.input = argv[optind];
  return std::nullopt;
}

// How messages name the input: as the command line gave it, standard input as <stdin>.
std::string InputName(const std::string& input) { return input == "-" ? "<stdin>" : input; }

// "FILE:LINE: MESSAGE" for a fault inside the file, as compilers write it,
// or "FILE: MESSAGE" for a fault of the file as a whole (line 0).
std::string Diagnostic(const std::string& input, std::size_t line, const std::string& message) {
  std::string where = InputName(input);
  if (line != 0) where += ":" + std::to_string(line);
  return where + ": " + message;
}

std::string Diagnostic(const std::string& input, const ListingError& failure) {
  return Diagnostic(input, failure.line(), failure.message());
}

// Runs `read` on the input the command line names: a file, or standard
// input for "-". A file is closed on every path.
void ReadInput(const std::string& input, const std::function<void(ByteSource&)>& read) {
  if (input == "-") {
    FileByteSource standardInput = FileByteSource::Borrow(STDIN_FILENO);
    read(standardInput);
    return;
  }
  FileByteSource file(input);
  read(file);
  file.Close();
}

// What the command line asks for, written from `source` into `sink`: the
// listing, or the source of the whole memory image.
void WriteOutput(const Options& options, ByteSource& source, LineSink& sink) {
  if (options.source) {
    const MemoryImage image = ReadMemoryImage(source);
    WriteSource(image, {InputName(options.input), options.processor.value_or(kDefaultProcessor)}, sink);
  } else {
    DecoderState state;
    ListHexText(source, sink, state);
  }
}

// Writes into `writer`; on a failure the lines so far are flushed before
// the failure, named as the user reads it, is returned.
std::optional<std::string> WriteInto(const Options& options, LineWriter& writer) {
  try {
    ReadInput(options.input, [&](ByteSource& source) { WriteOutput(options, source, writer); });
  } catch (const ListingError& failure) {
    try {
      writer.Flush();
    } catch (const OutputError& writeFailure) {
      Report(writeFailure.what());
    }
    return Diagnostic(options.input, failure);
  }
  writer.Flush();
  return std::nullopt;
}

// The lines of a failed listing, written with CR LF into the temporary file,
// go to standard output with LF. (A failed source has written none.)
void CopyToStandardOutput(int descriptor) {
  if (::lseek(descriptor, 0, SEEK_SET) < 0) ThrowOutputError("cannot read back the listing", errno);
  char chunk[1 << 16];
  std::string lines;
  for (;;) {
    const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) ThrowOutputError("cannot read back the listing", errno);
    if (count == 0) return;
    lines.clear();
    for (ssize_t i = 0; i < count; ++i) {
      if (chunk[i] != '\r') lines += chunk[i];
    }
    WriteAll(STDOUT_FILENO, lines, "standard output");
  }
}

int WriteToStandardOutput(const Options& options) {
  LineWriter writer(STDOUT_FILENO, "standard output", "\n");
  const auto failure = WriteInto(options, writer);
  return failure ? Fail(*failure) : 0;
}

bool IsExistingNonRegular(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// A device or a pipe opened for writing, closed on every path.
class DeviceOutput {
 public:
  explicit DeviceOutput(const std::string& path) : name_("\"" + path + "\"") {
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor_ < 0) ThrowOutputError("cannot open " + name_, errno);
  }
  DeviceOutput(const DeviceOutput&) = delete;
  DeviceOutput& operator=(const DeviceOutput&) = delete;
  ~DeviceOutput() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }

  int Descriptor() const { return descriptor_; }
  const std::string& Name() const { return name_; }
  // Closes the device and reports what it could not take.
  void Close() {
    if (::close(std::exchange(descriptor_, -1)) != 0) ThrowOutputError("cannot write " + name_, errno);
  }

 private:
  std::string name_;
  int descriptor_;
};

// A device or a pipe cannot be replaced: it takes the lines as they come.
int WriteToDevice(const Options& options) {
  DeviceOutput device(*options.output);
  LineWriter writer(device.Descriptor(), device.Name(), "\r\n");
  const std::optional<std::string> failure = WriteInto(options, writer);
  device.Close();
  return failure ? Fail(*failure) : 0;
}

int WriteToFile(const Options& options) {
  if (IsExistingNonRegular(*options.output)) return WriteToDevice(options);
  ReplacingFile file(*options.output);
  LineWriter writer(file.Descriptor(), "\"" + *options.output + "\"", "\r\n");
  if (const auto failure = WriteInto(options, writer)) {
    CopyToStandardOutput(file.Descriptor());
    return Fail(*failure);
  }
  file.Commit();
  return 0;
}

// Reports every bad data record as "FILE:LINE: message"; lists nothing.
int Verify(const std::string& input) {
  bool bad = false;
  try {
    ReadInput(input, [&](ByteSource& source) {
      CheckHexRecords(source, [&](const RecordFault& fault) {
        Report(Diagnostic(input, fault.line, fault.message));
        bad = true;
      });
    });
  } catch (const ListingError& failure) {
    return Fail(Diagnostic(input, failure));
  }
  return bad ? 1 : 0;
}

int Run(int argc, char** argv) {
  // A reader that stops reading (p18dis-list FILE | head) ends the lister
  // quietly, as it ends cat, even when the caller left SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  Options options;
  if (const auto status = ParseOptions(argc, argv, options)) return *status;
  try {
    if (options.verify) return Verify(options.input);
    return options.output ? WriteToFile(options) : WriteToStandardOutput(options);
  } catch (const std::exception& failure) {
    return Fail(failure.what());
  }
}

}  // namespace
}  // namespace p18dis

int main(int argc, char** argv) { return p18dis::Run(argc, argv); }
