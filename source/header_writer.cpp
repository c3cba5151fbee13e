#include "source/header_writer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/text_format.h"

namespace p18dis {
namespace {

// The classic cores' data addresses end here.
constexpr std::uint32_t kClassicDataEnd = 0xFFF;

// The name starts in the first column, where gpasm takes a word as a label. The value is written
// as it comes, so it may carry a trailing comment, as WriteSymbols uses it for aliases.
void Define(SourceLines& lines, std::string_view name, const std::string& value) {
  lines.Add(std::string(name) + "\tEQU\t" + value);
}

void WriteNotesHeard(const Notes& notes, const NotesHeard& heard, SourceLines& lines) {
  // Code and data ranges share one list and are told apart by kind. The count is a signed number,
  // hence the casts below.
  const auto marked = [&](MarkKind kind) { return std::ranges::count(notes.marks, kind, &MarkNote::kind); };
  AddComment(lines, "With the notes of " + Printable(heard.file) + ": " + Counted(notes.names.size(), "name") + ", " +
                        Counted(notes.comments.size(), "comment") + ", " +
                        Counted(static_cast<std::size_t>(marked(MarkKind::Code)), "code range") + ", " +
                        Counted(static_cast<std::size_t>(marked(MarkKind::Data)), "data range") + ", " +
                        Counted(notes.ramNames.size(), "RAM name") + ".");
  if (heard.imageChanged) {
    AddComment(lines, "The image has changed since the notes were written: " + Counted(heard.changed, "note") +
                          " whose bytes changed " + (heard.changed == 1 ? "is" : "are") + " left out.");
  }
}

}  // namespace

std::string WhyThisPart(const std::string& name, PartReason reason) {
  switch (reason) {
    case PartReason::Asked: return "Written for the " + name + ", as asked.";
    case PartReason::Noted: return "Written for the " + name + ", which the notes name.";
    case PartReason::FileName: return "Written for the " + name + ", which the file name names.";
    case PartReason::ChosenBefore:
      return "Written for the " + name + ", the part chosen last: the file name names none.";
    case PartReason::Default:
      return "Written for the " + name + ": no part was asked for, and the file name names none.";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, a compiler can
  // warn of a reason that has no sentence.
  return {};
}

void WriteHeader(const Program& program, const SourceOptions& options, const ListedPart& listed, SourceLines& lines) {
  const Part& part = program.part;
  lines.Add("; " + Printable(options.inputName) +
            " as assembler source, made by p18dis " P18DIS_VERSION " from its memory image;");
  lines.Add("; gpasm assembles it back to the same bytes.");
  if (!part.HasDeviceData()) AddComment(lines, WithoutDeviceData(part.Name()) + ".");
  if (!part.PackFile().empty()) {
    // The two forms end differently: with a pack the text already holds "names them" and the file
    // in brackets, so only a full stop follows; without one, "names them." closes the sentence.
    // Both tests of Pack() must agree.
    const std::string source = part.Pack().empty()
                                   ? "device file " + Printable(part.PackFile())
                                   : "device pack " + part.Pack() + " names them (" + Printable(part.PackFile()) + ")";
    AddComment(lines, "The " + part.Name() + "'s registers, bits, configuration and interrupts are named as the " +
                          source + (part.Pack().empty() ? " names them." : "."));
  }
  if (listed.standsIn) {
    AddComment(lines, "gpasm 1.4 does not know the " + part.Name() + ": the " + listed.name +
                          ", a part it knows with program memory enough, stands in for it on the LIST line. " +
                          "Every name is defined below, so the bytes are the same.");
  }
  if (program.Instructions() != InstructionSet::Classic) {
    lines.Add("; Instructions that gpasm 1.4 cannot write (the newer core's, the extended");
    lines.Add("; set's) stand as DW words, the instruction in the comment.");
  }
  lines.Add("; " + WhyThisPart(part.Name(), options.partReason));
  // The counts come from the program's notes, the file's name and the changes from the options.
  if (options.notes) WriteNotesHeard(program.notes, *options.notes, lines);
  if (program.toolchain) {
    lines.Add("; Built with " + std::string(program.toolchain->name) +
              ", by its start-up code; its runtime routines are named where known.");
  }
  lines.Add("; Every address here counts bytes, as ORG and the data sheets do: a label is C_");
  lines.Add("; (code) or T_ (data) and the byte address it stands at; offsets count bytes.");
  if (program.extendedInstructions) {
    lines.Add("; The configuration turns the extended instruction set on (XINST): an operand");
    lines.Add("; with A and a file address up to 5Fh addresses [FSR2+f], not the access bank.");
  }
  if (!program.overlaps.empty()) {
    lines.Add("; Addresses that more than one record wrote; the later record won:");
    // A range includes its last address, so one whose ends are equal is a single byte and is
    // written without a dash.
    for (const AddressRange& range : program.overlaps) {
      lines.Add(";   " + AddressText(range.first) + (range.last != range.first ? "-" + AddressText(range.last) : ""));
    }
  }
  lines.Add("");
  lines.Add("\tLIST\tP=" + listed.name);
  lines.Add("; The ID locations, configuration, device ID and EEPROM data lie beyond the");
  lines.Add("; program memory, where gpasm warns of every byte; they belong there.");
  // The minus sign turns the message of that number off.
  lines.Add("\tERRORLEVEL\t-220");
  lines.Add("; gpasm notes each special function register as outside bank 0, though the");
  lines.Add("; access bank (operand A) reaches it.");
  lines.Add("\tERRORLEVEL\t-302");
  // DataEnd is the address after the last, so a part ending at FFFh gives 1000h and writes nothing
  // here; anything larger does.
  if (listed.standsIn && part.DataEnd() > kClassicDataEnd + 1) {
    AddComment(lines, "The " + listed.name + "'s data memory ends at FFFh, where the " + part.Name() +
                          "'s goes on: gpasm notes each name above it, whose low byte the instruction takes.");
    lines.Add("\tERRORLEVEL\t-219");
  }
  lines.Add("");
}

void WriteSymbols(const Program& program, SourceLines& lines) {
  const UsedSymbols& used = program.symbols;
  lines.Add("; Operands, registers and bits");
  for (const OperandSymbol& symbol : kOperandSymbols) {
    // Compares addresses, not values: the used operands point into kOperandSymbols itself. The
    // loop must therefore bind by reference, since a copy of the entry would never be found.
    if (symbol.alwaysDefined || std::ranges::find(used.operands, &symbol) != used.operands.end()) {
      Define(lines, symbol.name, std::to_string(symbol.value));
    }
  }
  for (const auto& [address, name] : used.Registers()) {
    const std::span<const std::string> aliases = program.part.RegisterAliases(address);
    std::string value = QuotedHexText(address, 3);
    // Older code, and older data sheets, know some registers by other names.
    for (std::size_t i = 0; i < aliases.size(); ++i) {
      // The first test must come first, as a lone alias is also the last. One gives "also A", two
      // "also A and B", three "also A, B and C".
      value += (i == 0 ? "\t; also " : i + 1 == aliases.size() ? " and " : ", ") + aliases[i];
    }
    Define(lines, name, value);
  }
  // Bits of an 8-bit register run from 0 to 7, so the bare digit reads the same in hex, gpasm's
  // default radix, as in decimal.
  for (const auto& [name, bit] : used.BitNumbers()) Define(lines, name, std::to_string(bit));
}

}  // namespace p18dis
