#include "source/routine_notes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "base/labels.h"
#include "base/text_format.h"
#include "source/named_labels.h"

namespace p18dis {
namespace {

// The names of the vectors, in the order of Vector; a numbered one's number follows.
constexpr std::array<std::string_view, 4> kVectorNames = {"the reset vector", "the high-priority interrupt vector",
                                                          "the low-priority interrupt vector", "interrupt vector"};
// What a routine that no flow reaches may be.
constexpr std::string_view kNoFlow = "no flow from the vectors reaches this: called through a pointer, or dead.";
constexpr std::string_view kNoFlowNote = "; No flow from the vectors reaches this: called through a pointer, or dead.";
constexpr std::string_view kPaddingNote = "; Padding after the vector's GOTO, which never runs on to it.";

// Whether item `index`, which goes nowhere of its own, stands right after
// the jump at a vector of the reset or an interrupt, as compilers pad the vector's place.
bool PadsAVector(const Program& program, std::size_t index) {
  if (index == 0 || program.items[index].instruction.Target()) return false;
  const ProgramItem& jump = program.items[index - 1];
  if (!jump.FollowedBy(program.items[index]) || jump.instruction.FlowOf() != Flow::Jumps) return false;
  return std::ranges::any_of(program.vectors, [&](const VectorEntry& vector) {
    return vector.vector != Vector::Numbered && vector.address == jump.Address();
  });
}

// "C_0012, C_0040+6 and 3 more": those that refer to an item, each by the
// label at or before it and how many bytes further on.
char* WriteReferrers(char* out, const Program& program, std::span<const Reference* const> references) {
  for (std::size_t i = 0; i < references.size() && i < kMostReferrersNamed; ++i) {
    const Reference& reference = *references[i];
    if (i != 0) out = WriteText(out, ", ");
    out = reference.throughTable ? WriteDataLabel(out, program, reference.namedBy)
                                 : WriteCodeLabel(out, program, reference.namedBy);
    if (reference.referrer != reference.namedBy) {
      *out++ = '+';
      out = std::to_chars(out, out + 8, ByteAddressOf(reference.referrer) - ByteAddressOf(reference.namedBy)).ptr;
    }
  }
  if (references.size() > kMostReferrersNamed) {
    out = WriteText(out, " and ");
    out = WriteText(out, std::to_string(references.size() - kMostReferrersNamed));
    out = WriteText(out, " more");
  }
  return out;
}

// "called from C_0012, C_0040+6; its address in T_0200+4": the instructions
// that branch, call or jump to an item, after `from`, and apart the tables
// that hold its address, which tell nothing of the flow.
char* WriteReferences(char* out, const Program& program, std::span<const Reference> references, std::string_view from) {
  std::vector<const Reference*> instructions, tables;
  for (const Reference& reference : references) {
    (reference.throughTable ? tables : instructions).push_back(&reference);
  }
  if (!instructions.empty()) {
    out = WriteReferrers(WriteText(out, from), program, instructions);
    if (std::ranges::none_of(instructions, [](const Reference* r) { return r->reached; })) {
      out = WriteText(out, ", which no flow reaches");
    }
  }
  if (!tables.empty()) {
    if (!instructions.empty()) out = WriteText(out, "; ");
    out = WriteReferrers(WriteText(out, "its address in "), program, tables);
  }
  return out;
}

// "3, 5-9, 12": numbers in order, runs as ranges.
char* WriteNumbers(char* out, const std::vector<std::uint32_t>& numbers) {
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (i != 0) out = WriteText(out, ", ");
    out = WriteText(out, std::to_string(numbers[i]));
    if (last != i) out = WriteText(WriteText(out, "-"), std::to_string(numbers[last]));
    i = last + 1;
  }
  return out;
}

// "; C_3B34: called from C_3B00+4, C_3C50+10 and 11 more", after what the
// routine is where the compiler's runtime names it.
char* WriteRoutineHeader(char* out, const Program& program, const ProgramItem& item,
                         std::span<const Reference> references) {
  out = WriteText(WriteCodeLabel(WriteText(out, "; "), program, item.Address()), ":");
  const char* separator = " ";
  if (const RuntimeFacts* runtime = program.RuntimeAt(item.Address())) {
    out = WriteText(WriteText(WriteText(out, " "), runtime->name), ", ");
    out = WriteText(WriteText(WriteText(out, runtime->toolchain->runtime), ": "), runtime->does);
    separator = "; ";
  }
  std::vector<std::uint32_t> numbers;  // of the table's vectors that name it
  bool throughTable = false;
  bool vectorNamed = false;
  for (const VectorEntry& vector : program.vectors) {
    if (item.Address() != vector.address) continue;
    if (vector.vector == Vector::Numbered) {
      numbers.push_back(vector.number);
      throughTable = throughTable || vector.throughTable;
      continue;
    }
    out = WriteText(WriteText(out, separator), kVectorNames[static_cast<std::size_t>(vector.vector)]);
    separator = "; ";
    vectorNamed = true;
  }
  if (!numbers.empty()) {
    out = WriteText(WriteText(out, separator), "the handler of ");
    out = WriteNumbers(WriteText(out, numbers.size() == 1 ? "interrupt vector " : "interrupt vectors "), numbers);
    const std::optional<InterruptName> interrupt = program.part.Interrupt(numbers.front());
    if (numbers.size() == 1 && interrupt) out = WriteText(WriteText(WriteText(out, " ("), interrupt->name), ")");
    if (throughTable) out = WriteText(out, ", whose entries point into the table: its words run on into this");
    separator = "; ";
    vectorNamed = true;
  }
  if (!references.empty()) {
    return WriteReferences(WriteText(out, separator), program, references, item.entry ? "called from " : "from ");
  }
  if (vectorNamed) return out;
  if (item.reached && item.entry) {
    const MarkNote* mark = program.notes.MarkAt(ByteAddressOf(item.Address()));
    const bool marked = mark && mark->kind == MarkKind::Code && mark->begin == ByteAddressOf(item.Address());
    return WriteText(WriteText(out, separator), marked ? "marked as code in the notes" : "called through a pointer");
  }
  if (item.reached) return out;
  return WriteText(WriteText(out, separator), kNoFlow);
}

// The item at `address` by the label at or before it in its run and the
// bytes on from there, as "C_427C+6"; by its address where no label stands.
char* WriteNamedBy(char* out, const Program& program, WordAddress address) {
  const std::optional<std::size_t> at = program.IndexAt(address.Value());
  for (std::size_t i = at.value_or(0); at; --i) {
    const ProgramItem& item = program.items[i];
    if (program.Labelled(item.Address())) {
      out = WriteCodeLabel(out, program, item.Address());
      if (item.Address() == address) return out;
      *out++ = '+';
      return std::to_chars(out, out + 8, ByteAddressOf(address) - ByteAddressOf(item.Address())).ptr;
    }
    if (item.startsRun || i == 0) break;
  }
  return WriteText(WriteHex(out, ByteAddressOf(address).Value(), 4), "h");
}

// Whether the code loads the address of data at `address`.
bool Loaded(const Program& program, ByteAddress address) {
  return std::ranges::any_of(program.addressLoads, [&](const AddressLoad& load) { return load.target == address; });
}

// How the program comes to data at `address`, labelled as the code loads
// its address or a table holds it.
std::string_view HowReached(const Program& program, ByteAddress address) {
  const ProgramItem* item = program.ItemHolding(WordAddressOf(address));
  if (item && item->data == DataKind::Initialised && !Loaded(program, address)) {
    return "initial values, which the start-up copies into RAM";
  }
  const bool held = std::ranges::binary_search(program.heldByTables, address);
  if (!held && program.NameAt(address) && !Loaded(program, address)) return "named in the notes";
  if (!held) return "data whose address the code loads";
  return Loaded(program, address) ? "data whose address the code loads and a table holds"
                                  : "data whose address a table holds";
}

// What data labelled at `item` is: the vector table, a table of
// addresses, or data the code loads or a table points to.
char* WriteTableNote(char* out, const Program& program, const ProgramItem& item) {
  const std::optional<VectorTable>& vectors = program.vectorTable;
  if (item.data == DataKind::Addresses) {
    out = WriteText(out, ": a table of addresses, a word each");
    return Loaded(program, ByteAddressOf(item.Address())) ? WriteText(out, ", which the code loads") : out;
  }
  if (!vectors || WordAddressOf(vectors->base) != item.Address()) {
    return WriteText(WriteText(out, ": "), HowReached(program, ByteAddressOf(item.Address())));
  }
  out = WriteText(out, ": the interrupt controller's vector table, each entry a handler's address shifted right by 2;");
  if (!vectors->set) return WriteText(out, " IVTBASE as after a reset");
  out = WriteText(out, " IVTBASE as the code at ");
  for (const WordAddress writer : vectors->setBy) {
    if (writer != vectors->setBy.front()) out = WriteText(out, writer == vectors->setBy.back() ? " and " : ", ");
    out = WriteNamedBy(out, program, writer);
  }
  return WriteText(out, " sets it");
}

}  // namespace

void WriteNotesBefore(const Program& program, std::size_t index, std::span<const Reference> references,
                      SourceLines& lines) {
  const ProgramItem& item = program.items[index];
  // Every run of code that no flow from the vectors reaches says so, or who refers to it.
  const bool unreached = item.probable && item.startsRun;
  const bool table = program.DataLabelled(item.Address());
  const bool oddTable = program.OddDataLabelled(item.Address());
  const bool header = item.entry || program.RuntimeAt(item.Address());
  if (header || unreached || table || oddTable) lines.Part();
  if (header) {
    lines.End(WriteRoutineHeader(lines.Begin(kNotesRoom), program, item, references));
  } else if (!references.empty()) {
    lines.End(WriteReferences(WriteText(lines.Begin(kNotesRoom), "; "), program, references, "from "));
  } else if (unreached) {
    lines.Add(PadsAVector(program, index) ? kPaddingNote : kNoFlowNote);
  }
  if (table) {
    char* out = WriteDataLabel(WriteText(lines.Begin(kNotesRoom), "; "), program, item.Address());
    lines.End(WriteTableNote(out, program, item));
  }
  if (oddTable) {
    // Rows hold whole words: the label of data that starts at a word's
    // second byte stands for that byte, before the row.
    const ByteAddress second = ByteAddressOf(item.Address()) + 1;
    char* out = WriteDataLabel(WriteText(lines.Begin(kNotesRoom), "; "), program, second);
    out = WriteText(WriteText(out, ": "), HowReached(program, second));
    lines.End(WriteText(out, ", from the second byte of the row below"));
    lines.End(WriteText(WriteDataLabel(lines.Begin(kNotesRoom), program, second), "\tEQU\t$+1"));
  }
}

}  // namespace p18dis
