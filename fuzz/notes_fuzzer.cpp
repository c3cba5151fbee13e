// libFuzzer target: reads arbitrary bytes as the notes file of a small
// program and writes its source with them, checking that no notes file
// changes what the source assembles to: its lines write the bytes they
// write without notes, every name it defines is defined once, every label
// it names is defined, and no byte of a name or comment breaks a line.
// Messages about the notes show every byte of them printable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/address_line.h"
#include "base/line_sink.h"
#include "base/text_format.h"
#include "forms/output_forms.h"
#include "hex/byte_source.h"
#include "notes/notes_file.h"
#include "parts/part.h"
#include "parts/part_lookup.h"
#include "support/label_check.h"

namespace {

[[noreturn]] void Broken(const char* invariant, std::string_view detail) {
  std::fprintf(stderr, "invariant broken: %s: %.*s\n", invariant, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// One record of Intel HEX text.
std::string Record(std::uint32_t address, std::uint8_t type, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> fields = {static_cast<std::uint8_t>(bytes.size()), static_cast<std::uint8_t>(address >> 8),
                                      static_cast<std::uint8_t>(address), type};
  fields.insert(fields.end(), bytes.begin(), bytes.end());
  std::uint8_t sum = 0;
  std::string text = ":";
  for (const std::uint8_t byte : fields) {
    text += p18dis::HexText(byte, 2);
    sum = static_cast<std::uint8_t>(sum + byte);
  }
  return text + p18dis::HexText(static_cast<std::uint8_t>(-sum), 2) + "\n";
}

// A program with what notes name and mark: a start-up that jumps to main,
// both interrupt vectors, a routine it calls, a table it reads, a string
// and the configuration.
const std::string& ProgramText() {
  static const std::string text = [] {
    const auto words = [](std::initializer_list<std::uint16_t> values) {
      std::vector<std::uint8_t> bytes;
      for (const std::uint16_t value : values) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
      }
      return bytes;
    };
    std::string hex;
    hex += Record(0x0000, 0, words({0xEF20, 0xF000}));  // GOTO 0040h
    hex += Record(0x0008, 0, words({0x0011}));          // RETFIE FAST
    hex += Record(0x0018, 0, words({0x0010}));          // RETFIE
    // MOVLW 2Ah, MOVWF 10h, CALL 0060h, MOVLW 80h, MOVWF TBLPTRL, CLRF TBLPTRH, TBLRD*+, BRA 0040h
    hex += Record(0x0040, 0, words({0x0E2A, 0x6E10, 0xEC30, 0xF000, 0x0E80, 0x6EF6, 0x6AF7, 0x0009, 0xD7F7}));
    hex += Record(0x0060, 0, words({0x2A10, 0x0012}));  // INCF 10h,F; RETURN
    hex += Record(0x0080, 0, {'H', 'e', 'l', 'l', 'o', ',', ' ', 'n', 'o', 't', 'e', 's', 0, 0});
    hex += Record(0x0000, 4, {0x00, 0x30});
    hex += Record(0x0000, 0, {0x00, 0x22, 0x1F, 0x1E, 0x00, 0x81, 0x81, 0x00, 0x0F, 0xC0, 0x0F, 0xE0, 0x0F, 0x40});
    hex += Record(0x0000, 1, {});
    return hex;
  }();
  return text;
}

// A part chosen by the notes themselves, so that every part's names meet the fuzzer.
p18dis::Part PartFor(std::string_view bytes) {
  static const std::vector<std::string> parts = p18dis::KnownParts();
  return *p18dis::Part::WithDeviceData(parts[std::hash<std::string_view>{}(bytes) % parts.size()]);
}

struct Source {
  std::string text;
  std::vector<p18dis::AddressLine> lines;
};

Source SourceWith(const p18dis::Part& part, const p18dis::NotesRead* notes, std::vector<std::string>& warnings) {
  p18dis::MemoryByteSource input(ProgramText());
  p18dis::FormRequest request{"fuzz.hex", part, {}};
  Source source;
  request.addressLines = &source.lines;
  request.notes = notes;
  request.notesName = "fuzz.hex.p18dis";
  request.warn = [&](const std::string& warning) { warnings.push_back(warning); };
  p18dis::TextSink sink("\n", 1 << 16);
  p18dis::FormOf(p18dis::FormKind::Source).write(input, request, sink, {});
  source.text = sink.Take();
  return source;
}

// The bytes a source's lines write, as runs from a first byte to the byte
// after the last; lines of code and rows of data cut them alike.
std::map<std::uint32_t, std::uint32_t> BytesWritten(const std::vector<p18dis::AddressLine>& lines) {
  std::map<std::uint32_t, std::uint32_t> runs;
  for (const p18dis::AddressLine& line : lines) {
    if (!runs.empty() && std::prev(runs.end())->second == line.start.Value()) {
      std::prev(runs.end())->second = line.end.Value();
    } else {
      runs[line.start.Value()] = line.end.Value();
    }
  }
  return runs;
}

// The names that lines define: a word at the start of a line, before a blank.
void CheckDefinitions(std::string_view text) {
  std::set<std::string_view> defined;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    const std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    for (const char c : line) {
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) Broken("no control byte in a line", line);
    }
    if (line.empty() || line.front() == ';' || line.front() == '\t' || line.front() == ' ') continue;
    const std::string_view name = line.substr(0, std::min(line.find_first_of("\t "), line.size()));
    if (!defined.insert(name).second) Broken("each name defined once", name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const p18dis::NotesRead notes = p18dis::ReadNotes(bytes);
  const p18dis::Part part = PartFor(bytes);
  std::vector<std::string> warnings;
  const Source noted = SourceWith(part, &notes, warnings);
  for (const std::string& warning : warnings) {
    if (warning != p18dis::Printable(warning)) Broken("messages show every byte printable", warning);
  }
  std::vector<std::string> none;
  const Source plain = SourceWith(part, nullptr, none);
  if (BytesWritten(noted.lines) != BytesWritten(plain.lines)) Broken("notes write the same bytes", noted.text);
  // The reader's comments may name anything, a label the source lacks too.
  std::string ownText = noted.text;
  for (const p18dis::CommentNote& comment : notes.notes.comments) {
    for (std::size_t at = ownText.find(comment.text); at != std::string::npos; at = ownText.find(comment.text, at)) {
      ownText.erase(at, comment.text.size());
    }
  }
  const std::string problem = p18dis::testing::LabelProblem(ownText);
  if (!problem.empty()) Broken("labels named are labels defined", problem);
  CheckDefinitions(noted.text);
  return 0;
}
