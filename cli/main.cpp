// p18dis-list: the listing of an Intel HEX file on standard output or in a
// file, for scripts and batch work.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/input_error.h"
#include "base/text_format.h"
#include "cli/line_writer.h"
#include "cli/output_error.h"
#include "cli/replacing_file.h"
#include "forms/output_forms.h"
#include "hex/file_byte_source.h"
#include "hex/file_identity.h"
#include "notes/notes_file.h"
#include "packs/pack_library.h"
#include "parts/part.h"
#include "parts/part_lookup.h"
#include "source/write_source.h"

namespace p18dis {
namespace {

constexpr const char* kProgram = "p18dis-list";
// Where the text of an option's help starts.
constexpr std::size_t kHelpColumn = 20;

// A usage line for each form of the table, with the options it takes.
std::string Usage() {
  std::string usage;
  for (const OutputForm& form : OutputForms()) {
    usage += std::string(usage.empty() ? "Usage: " : "       ") + kProgram;
    if (!form.option.empty()) usage += " " + std::string(form.option);
    if (form.namesPart) usage += " [--processor NAME] [--pack PATH]...";
    if (form.ReadsNotes()) usage += " [--notes NOTES]";
    if (form.WritesLines()) usage += " [-o OUT]";
    usage += " FILE.hex\n";
  }
  return usage;
}

// The help, with a paragraph for each form of the table.
std::string Help() {
  const auto entry = [](const std::string& option, std::string_view text) {
    std::string lines = "  " + option;
    // The text starts at its column, or two blanks after an option too long for it.
    lines += lines.size() < kHelpColumn ? std::string(kHelpColumn - lines.size(), ' ') : "  ";
    for (std::size_t start = 0;;) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      lines += std::string(text.substr(start, end - start)) + "\n";
      if (end == text.size()) return lines;
      lines += std::string(kHelpColumn, ' ');
      start = end + 1;
    }
  };
  std::string help =
      "Usage: p18dis-list [OPTION]... FILE.hex\n"
      "Disassemble the PIC18 program words of an Intel HEX file; FILE - reads\n"
      "standard input.\n"
      "\n";
  help += entry("-o, --output=OUT",
                "write the listing to OUT, lines ended by CR LF, instead of\n"
                "standard output with lines ended by LF; a regular OUT is\n"
                "replaced only when the whole file was listed. OUT - is\n"
                "standard output; an OUT that is one of the inputs (the\n"
                "HEX file, its notes, a pack's file) is refused");
  for (const OutputForm& form : OutputForms()) {
    if (!form.option.empty()) help += entry("    " + std::string(form.option), form.help);
  }
  help += entry("    --processor=NAME",
                "the part the image is for, as 18F4550: its registers,\n"
                "bits and configuration by name. Without it the listing\n"
                "names the 18FXX2 registers, and the source takes the part\n"
                "the file name names, else " +
                    std::string(kDefaultProcessor));
  help += entry("    --pack=PATH",
                "a Microchip device pack to name a part gputils does not\n"
                "know from: a device file (edc/PART.PIC), a pack's folder,\n"
                "an .atpack file, or a folder that holds packs; again for\n"
                "more. P18DIS_PACKS lists more places, separated by ':'.\n"
                "Without either, the packs MPLAB X keeps are read\n"
                "(~/.mchp_packs, /opt/microchip/mplabx/*/packs); where\n"
                "versions of a pack differ, the newest names the part");
  help += entry("    --no-pack-search", "read no pack but those named");
  help += entry("    --notes=NOTES",
                "the reader's notes to write the source with: names,\n"
                "comments, ranges marked as code or data. Without it,\n"
                "FILE.hex" +
                    std::string(kNotesFileSuffix) + " beside the image is read when there is one");
  help += entry("-h, --help", "show this help and exit");
  help += entry("    --version", "show the version and exit");
  help += "\n";
  for (const OutputForm& form : OutputForms()) help += std::string(form.onFailure) + "\n";
  help += "Wrong usage gives exit status 2, and so does an OUT that is an input.\n";
  return help;
}

struct Options {
  std::string input;
  std::optional<std::string> output;
  const OutputForm* form = &OutputForms().front();
  std::optional<std::string> processor;
  std::optional<std::string> notes;          // named by --notes
  std::optional<Part> part;                  // the one --processor names
  std::vector<std::filesystem::path> packs;  // named by --pack
  bool packSearch = true;
  std::optional<PackLibrary> library;  // once the form is known to name a part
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
  std::fputs(Usage().c_str(), stderr);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
  return 2;
}

// Why the command line cannot have both forms, which it asks for in this order.
std::string FormClash(const OutputForm& first, const OutputForm& second) {
  const OutputForm& quiet = second.WritesLines() ? first : second;
  const OutputForm& other = &quiet == &first ? second : first;
  if (!quiet.WritesLines())
    return std::string(quiet.option) + " writes nothing, so it takes no " + std::string(other.option);
  return std::string(first.option) + " and " + std::string(second.option) + " are two forms; ask for one";
}

// The options of the forms that name a part, as a reader takes them: "--source".
std::string FormsNamingAPart() {
  std::string options;
  for (const OutputForm& form : OutputForms()) {
    if (!form.namesPart) continue;
    options +=
        (options.empty() ? "" : " or ") + (form.option.empty() ? std::string("the listing") : std::string(form.option));
  }
  return options;
}

// A warning, before the output it concerns.
void Warn(const std::string& message) { Report("warning: " + message); }

// The packs --pack and P18DIS_PACKS name; without either, those MPLAB X keeps, unless --no-pack-search.
// What is wrong with them is told as it is found: a part's file is read when the part is first asked for.
void OpenThePacks(Options& options) {
  const char* home = std::getenv("HOME");
  options.library.emplace(
      PackLibrary::Places(options.packs, std::getenv("P18DIS_PACKS"), options.packSearch, home ? home : ""));
  for (const PackProblem& problem : options.library->Problems()) Warn(problem.Text());
  options.library->TellProblems([](const PackProblem& problem) { Warn(problem.Text()); });
}

// Finds the part that --processor names, or returns the exit status for a name that is none.
std::optional<int> ChoosePart(const std::string& name, Options& options) {
  if (!IsProcessorName(name)) {
    Report("'" + name + "' is no processor name: letters and digits only, such as " + std::string(kDefaultProcessor));
    return UsageError();
  }
  PartLookup found = LookUpPart(name, options.library ? &*options.library : nullptr);
  switch (found.verdict) {
    case PartLookup::Verdict::Known: break;
    case PartLookup::Verdict::WithoutData: Warn(NoDeviceDataWarning(found)); break;
    case PartLookup::Verdict::NotPic18: Report("'" + name + "' is no PIC18 part"); return UsageError();
    case PartLookup::Verdict::Unknown:
      Report("'" + name + "' is no part that gputils knows" +
             (found.nearest.empty() ? "" : "; did you mean " + Listed(found.nearest) + "?"));
      return UsageError();
  }
  options.part = std::move(found.part);
  return std::nullopt;
}

// Returns the exit status when the command line asks for no output.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  enum { kVersion = 256, kProcessor, kPack, kNoPackSearch, kNotes, kFirstForm };
  std::vector<option> longOptions = {
      {"output", required_argument, nullptr, 'o'},   {"processor", required_argument, nullptr, kProcessor},
      {"pack", required_argument, nullptr, kPack},   {"no-pack-search", no_argument, nullptr, kNoPackSearch},
      {"help", no_argument, nullptr, 'h'},           {"version", no_argument, nullptr, kVersion},
      {"notes", required_argument, nullptr, kNotes},
  };
  const std::span<const OutputForm> forms = OutputForms();
  for (std::size_t i = 0; i < forms.size(); ++i) {
    // The option's text, past its dashes, ends a literal of the table.
    if (!forms[i].option.empty()) {
      longOptions.push_back({forms[i].option.data() + 2, no_argument, nullptr, kFirstForm + static_cast<int>(i)});
    }
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});
  std::vector<const OutputForm*> chosen;
  opterr = 0;  // getopt would name the program by its full path
  int choice;
  while ((choice = getopt_long(argc, argv, ":o:h", longOptions.data(), nullptr)) != -1) {
    switch (choice) {
      // "-o -" is standard output, as most tools take it.
      case 'o':
        options.output = std::string_view(optarg) == "-" ? std::nullopt : std::optional<std::string>(optarg);
        break;
      case kProcessor: options.processor = optarg; break;
      case kPack: options.packs.emplace_back(optarg); break;
      case kNoPackSearch: options.packSearch = false; break;
      case kNotes: options.notes = optarg; break;
      case 'h': std::fputs(Help().c_str(), stdout); return Printed();
      case kVersion: std::printf("%s %s\n", kProgram, P18DIS_VERSION); return Printed();
      case ':': Report("option '" + std::string(argv[optind - 1]) + "' requires an argument"); return UsageError();
      case '?':
        if (optopt != 0) Report(std::string("invalid option -- '") + static_cast<char>(optopt) + "'");
        else Report("unrecognized option '" + std::string(argv[optind - 1]) + "'");
        return UsageError();
      default: chosen.push_back(&forms[static_cast<std::size_t>(choice - kFirstForm)]);
    }
  }
  if (!chosen.empty()) options.form = chosen.front();
  for (const OutputForm* form : chosen) {
    if (form == options.form) continue;
    Report(FormClash(*options.form, *form));
    return UsageError();
  }
  if (options.output && !options.form->WritesLines()) {
    Report(std::string(options.form->option) + " lists nothing, so it takes no output file");
    return UsageError();
  }
  if (options.processor && !options.form->namesPart) {
    Report("--processor names the part the output is for, so it goes with " + FormsNamingAPart());
    return UsageError();
  }
  if (!options.packs.empty() && !options.form->namesPart) {
    Report("--pack names the parts of the output, so it goes with " + FormsNamingAPart());
    return UsageError();
  }
  if (options.notes && !options.form->ReadsNotes()) {
    Report("--notes gives the source the reader's names, comments and marks, so it goes with --source");
    return UsageError();
  }
  if (options.form->namesPart) OpenThePacks(options);
  if (options.processor) {
    if (const auto status = ChoosePart(*options.processor, options)) return status;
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

std::string Diagnostic(const std::string& input, const InputError& failure) {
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

// The notes file --notes names, else the one beside the image, if any.
std::string NotesPath(const Options& options) {
  if (options.notes) return *options.notes;
  if (options.input == "-") return {};
  return options.input + std::string(kNotesFileSuffix);
}

// Reads the notes the source is written with into `notes`; returns the
// failure when a file that is there cannot be read. What is wrong with
// their lines the form tells, in line order with what does not hold.
std::optional<std::string> ReadTheNotes(const Options& options, std::optional<NotesRead>& notes) {
  const std::string path = NotesPath(options);
  std::error_code error;
  if (path.empty() || (!options.notes && !std::filesystem::exists(path, error))) return std::nullopt;
  try {
    notes = ReadNotesFile(path);
  } catch (const InputError& failure) {
    return Diagnostic(path, failure);
  }
  return std::nullopt;
}

// What became of a run that wrote into a sink.
struct Written {
  std::optional<std::string> failure;  // named as the user reads it
  bool faultsReported = false;

  int Status() const {
    if (failure) return Fail(*failure);
    return faultsReported ? 1 : 0;
  }
};

// Writes the form the command line asks for into `writer`, and reports
// every faulty record it finds as "FILE:LINE: message"; on a failure the
// lines so far are flushed before the failure is returned.
Written WriteInto(Options& options, LineWriter& writer) {
  Written written;
  FormRequest request{InputName(options.input), options.part, {}};
  request.packs = options.library ? &*options.library : nullptr;
  std::optional<NotesRead> notes;
  if (options.form->ReadsNotes()) {
    if (const auto failure = ReadTheNotes(options, notes)) {
      written.failure = *failure;
      return written;
    }
  }
  if (notes) {
    request.notes = &*notes;
    request.notesName = NotesPath(options);
  }
  request.warn = Warn;
  const FaultReport report = [&](const RecordFault& fault) {
    const std::string diagnostic = Diagnostic(options.input, fault.line, fault.message);
    if (fault.warning) return Warn(diagnostic);
    Report(diagnostic);
    written.faultsReported = true;
  };
  std::size_t records = 0;
  try {
    ReadInput(options.input,
              [&](ByteSource& source) { records = options.form->write(source, request, writer, report); });
  } catch (const InputError& failure) {
    try {
      writer.Flush();
    } catch (const OutputError& writeFailure) {
      Report(writeFailure.what());
    }
    written.failure = Diagnostic(options.input, failure);
    return written;
  }
  writer.Flush();
  // Nothing written for a reason of the file's own, which the user should not have to guess.
  if (records == 0 && options.form->WritesLines()) Report(InputName(options.input) + ": no data records");
  return written;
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

int WriteToStandardOutput(Options& options) {
  LineWriter writer(STDOUT_FILENO, "standard output", "\n");
  return WriteInto(options, writer).Status();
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
int WriteToDevice(Options& options) {
  DeviceOutput device(*options.output);
  LineWriter writer(device.Descriptor(), device.Name(), "\r\n");
  const Written written = WriteInto(options, writer);
  device.Close();
  return written.Status();
}

int WriteToFile(Options& options) {
  if (IsExistingNonRegular(*options.output)) return WriteToDevice(options);
  ReplacingFile file(*options.output);
  LineWriter writer(file.Descriptor(), "\"" + *options.output + "\"", "\r\n");
  const Written written = WriteInto(options, writer);
  if (written.failure) {
    CopyToStandardOutput(file.Descriptor());
    return written.Status();
  }
  file.Commit();
  return written.Status();
}

// Refuses an output file that is one of the run's inputs under any name
// (a link, another path): the HEX file, its notes, a file of the device
// packs. Returns the exit status then; nothing is written or touched.
std::optional<int> RefuseAnInputAsOutput(const Options& options) {
  struct stat status {};
  if (!options.output || ::stat(options.output->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  const FileIdentity output{status.st_dev, status.st_ino};
  const auto refuse = [&](const std::string& input) {
    Report("the output " + Printable(*options.output) + " is " + input +
           ": an output never replaces an input, and nothing is written");
    return 2;
  };
  const bool standardInput = options.input == "-";
  if ((standardInput ? IdentityOf(STDIN_FILENO) : IdentityOf(options.input)) == output) {
    return refuse(Printable(InputName(options.input)) + ", the HEX file being read");
  }
  if (const std::string notes = NotesPath(options); !notes.empty() && IdentityOf(notes) == output) {
    return refuse(Printable(notes) + ", the notes of " + Printable(options.input));
  }
  if (options.library) {
    for (const std::filesystem::path& file : options.library->Files()) {
      if (IdentityOf(file.string()) == output) return refuse(Printable(file.string()) + ", a file of the device packs");
    }
  }
  return std::nullopt;
}

int Run(int argc, char** argv) {
  // A reader that stops reading (p18dis-list FILE | head) ends the lister
  // quietly, as it ends cat, even when the caller left SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  Options options;
  if (const auto status = ParseOptions(argc, argv, options)) return *status;
  if (const auto status = RefuseAnInputAsOutput(options)) return *status;
  try {
    return options.output ? WriteToFile(options) : WriteToStandardOutput(options);
  } catch (const std::exception& failure) {
    return Fail(failure.what());
  }
}

}  // namespace
}  // namespace p18dis

int main(int argc, char** argv) { return p18dis::Run(argc, argv); }
