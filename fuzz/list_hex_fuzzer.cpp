// libFuzzer target: lists and checks arbitrary bytes through the same
// reading code that files use, and checks what every result must satisfy.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analyse.h"
#include "base/input_error.h"
#include "base/line_sink.h"
#include "decoder/decoder_state.h"
#include "hex/byte_source.h"
#include "hex/memory_image.h"
#include "listing/list_hex_file.h"
#include "parts/part.h"
#include "parts/part_lookup.h"
#include "source/write_source.h"
#include "support/label_check.h"

namespace {

using p18dis::DecoderState;
using p18dis::InputError;

struct Listing {
  std::string text;  // every line, each followed by LF
  std::string failure;
  std::size_t failureLine = 0;

  bool operator==(const Listing&) const = default;
};

// The lines pass through a small buffer, which the sinks of the lister and the window fill many times over.
constexpr std::size_t kSinkCapacity = 1024;

Listing List(std::string_view bytes, DecoderState& state) {
  Listing listing;
  p18dis::TextSink sink("\n", kSinkCapacity);
  p18dis::MemoryByteSource source(bytes);
  try {
    p18dis::ListHexText(source, sink, state);
  } catch (const InputError& failure) {
    listing.failure = failure.message();
    listing.failureLine = failure.line();
  }
  listing.text = sink.Take();
  return listing;
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
    lines.push_back(text.substr(0, end));
  }
  return lines;
}

[[noreturn]] void Broken(const char* invariant, std::string_view detail) {
  std::fprintf(stderr, "invariant broken: %s: %.*s\n", invariant, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// "L_", four or more upper-case hex digits, a tab.
void CheckLabel(std::string_view line) {
  if (line.rfind("L_", 0) != 0) Broken("line starts with L_", line);
  std::size_t digits = 0;
  while (2 + digits < line.size() && IsUpperHexDigit(line[2 + digits])) ++digits;
  if (digits < 4 || 2 + digits >= line.size() || line[2 + digits] != '\t') Broken("label of 4+ digits and a tab", line);
}

// Checking the records reads the same text: what it finds names lines in
// order, each line at most once and none beyond the text, then what is
// wrong with the file as a whole.
void CheckRecordFaults(std::string_view bytes) {
  p18dis::MemoryByteSource source(bytes);
  const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  std::size_t previous = 0;
  bool wholeFile = false;
  p18dis::ReadMemoryImage(source, [&](const p18dis::RecordFault& fault) {
    if (fault.message.empty()) Broken("a fault says what is wrong", "");
    if (fault.line == 0) {
      wholeFile = true;
      return;
    }
    if (wholeFile || fault.line <= previous || fault.line > lines) {
      Broken("faults name lines in order", std::to_string(fault.line));
    }
    previous = fault.line;
  });
}

// The most program words the data records of `bytes` could hold: a word
// needs its low byte's first digit on the line, and a count holds at most
// 128 words. Lines are read as the lister reads them.
std::size_t MostWords(std::string_view bytes) {
  std::size_t words = 0;
  std::string line;
  const auto count = [&] {
    if (line.size() >= 9 && line.compare(7, 2, "00") == 0 && line.size() > 9) {
      words += std::min<std::size_t>(128, (line.size() - 9 + 3) / 4);
    }
    line.clear();
  };
  for (const char c : bytes) {
    if (c == '\x1A') break;
    if (c == '\n') count();
    else if (c != '\r') line += c;
  }
  count();
  return words;
}

// The text as the reading rules leave it, a character at a time: every CR
// dropped, the rest cut at the first Ctrl-Z, and each line ended by LF.
std::string PlainLines(std::string_view bytes) {
  std::string text;
  bool started = false;
  for (const char c : bytes) {
    if (c == '\x1A') break;
    started = c != '\n';
    if (c != '\r') text += c;
  }
  if (started) text += '\n';
  return text;
}

// A part chosen by the input itself, so that every part's names and
// configuration meet the fuzzer; one choice in the table's size more is a
// part without device data.
p18dis::Part PartFor(std::string_view bytes) {
  static const std::vector<std::string> parts = p18dis::KnownParts();
  const std::size_t choice = std::hash<std::string_view>{}(bytes) % (parts.size() + 1);
  if (choice == parts.size()) return p18dis::Part::WithoutDeviceData("18F57Q43");
  return *p18dis::Part::WithDeviceData(parts[choice]);
}

// The source form of what reads as a memory image, for a part the input
// chooses: every label named is defined, every label defined is named, and
// every routine's header follows a blank line.
void CheckSource(std::string_view bytes) {
  p18dis::MemoryByteSource source(bytes);
  p18dis::MemoryImage image;
  try {
    image = p18dis::ReadMemoryImage(source);
  } catch (const InputError&) {
    return;
  }
  p18dis::TextSink sink("\n", kSinkCapacity);
  const p18dis::Part part = PartFor(bytes);
  p18dis::WriteSource(p18dis::Analyse(image, part), {"fuzz.hex", p18dis::PartReason::Asked}, sink);
  const std::string problem = p18dis::testing::LabelProblem(sink.Take());
  if (!problem.empty()) Broken("labels named are labels defined", problem);
}

void CheckFailure(const std::string& failure) {
  if (failure.empty()) return;
  constexpr std::string_view kTail = "' is not a valid integer value";
  const bool conversion = failure.rfind("'$", 0) == 0 && failure.size() >= 2 + kTail.size() &&
                          failure.compare(failure.size() - kTail.size(), kTail.size(), kTail) == 0 &&
                          failure.size() - 2 - kTail.size() <= 4;
  if (!conversion) Broken("failure carries a message of the failure table", failure);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DecoderState state;
  const Listing first = List(bytes, state);
  const std::vector<std::string_view> lines = LinesOf(first.text);
  for (const std::string_view line : lines) CheckLabel(line);
  if (lines.size() > MostWords(bytes)) Broken("no more lines than program words", std::to_string(lines.size()));
  CheckFailure(first.failure);

  // The same state again: nothing of the first listing may carry over.
  if (List(bytes, state) != first) Broken("listing twice gives the same", "");
  // The reader's fast and collected paths read as the rules say.
  if (List(PlainLines(bytes), state) != first) Broken("lists as the plain lines of the text do", "");

  CheckRecordFaults(bytes);
  CheckSource(bytes);
  return 0;
}
