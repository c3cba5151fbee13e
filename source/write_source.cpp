#include "source/write_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "decoder/by_operands.h"
#include "decoder/instruction_text.h"
#include "decoder/short_text.h"
#include "decoder/text_format.h"
#include "analysis/data_reading.h"
#include "analysis/flow.h"
#include "analysis/runs.h"

namespace p18dis {
namespace {

// How gpasm places the bytes of DB in a region of memory.
enum class Placing {
  Words,  // two bytes to a word, from an even address: a byte the image lacks is written as FFh
  Bytes,  // byte by byte, though from an even address
};

struct Region {
  std::uint32_t first;
  std::uint32_t last;
  std::string_view name;
  Placing placing;
};

// PIC18 memory beyond the program memory, in address order; the
// configuration, wherever the part keeps it, is written on its own.
constexpr std::array kRegions = std::to_array<Region>({
    {0x200000, 0x200007, "ID locations", Placing::Bytes},
    {0x200008, 0x3FFFFD, "Other data", Placing::Words},
    {0x3FFFFE, 0x3FFFFF, "Device ID", Placing::Words},
    {0x400000, 0xEFFFFF, "Other data", Placing::Words},
    {0xF00000, 0xFFFFFF, "EEPROM data", Placing::Bytes},
    {0x1000000, 0xFFFFFFFF, "Other data", Placing::Words},
});
static_assert(kRegions.front().first == kProgramMemoryEnd);

// Data directives put this many bytes on a line.
constexpr std::size_t kBytesPerLine = 8;
constexpr std::size_t kMostReferrersNamed = 8;
// A routine's header: its label and vector, "called from ", the labels
// named with their offsets and commas, and " and N more".
constexpr std::size_t kReferrersRoom = 160 + kMostReferrersNamed * (2 + kLabelPrefix.size() + 8 + 9) + 32;
// Data in program memory: whole words, this many bytes to a line at most.
constexpr std::size_t kDataBytesPerLine = 32;
// The names of the vectors, in the order of kVectors.
constexpr std::array<std::string_view, 3> kVectorNames = {"the reset vector", "the high-priority interrupt vector",
                                                          "the low-priority interrupt vector"};
// gpasm's operators for the bytes of an address, in the order of AddressByte.
constexpr std::array<std::string_view, 3> kAddressByteOperators = {"UPPER", "HIGH", "LOW"};
// Room enough for any line of program memory: a label, an instruction of
// two words or the directive of a data item, and the note or comment after
// it; or a line of data, each byte in its longest form.
constexpr std::size_t kProgramLineRoom = std::max<std::size_t>(4 * kLongestText, 64 + 8 * kDataBytesPerLine);

std::string Org(std::uint32_t address) { return "\tORG\t" + QuotedHexText(address, 6); }

// A file name as a comment shows it: no control character may end the comment.
std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Operands as gpasm takes them: the part's names, else numbers; labels
// only where the program model has one, else the target as a number.
class SourceSpelling : public OperandSpelling {
 public:
  SourceSpelling(const Program& program, const Part& part) : program_(program), part_(part) {}

  char* File(char* out, std::uint32_t file, std::uint32_t access) const override {
    const std::optional<std::uint32_t> address = part_.FileAddress(file, access);
    if (address) {
      if (const auto name = program_.symbols.Register(*address)) return WriteText(out, *name);
      // A special function register without a name: its whole data address.
      if (*address >= 0xF00) return WriteQuotedHex(out, *address, 3);
    }
    return WriteQuotedHex(out, file, 2);
  }
  char* Bit(char* out, std::uint32_t file, std::uint32_t access, std::uint32_t bit) const override {
    if (const auto address = part_.FileAddress(file, access)) {
      if (const auto name = program_.symbols.Bit(*address, bit)) return WriteText(out, *name);
    }
    *out = static_cast<char>('0' + bit);
    return out + 1;
  }
  char* DataAddress(char* out, std::uint32_t address) const override {
    if (const auto name = program_.symbols.Register(address)) return WriteText(out, *name);
    return WriteQuotedHex(out, address, 3);
  }
  char* Target(char* out, const Instruction& instruction, std::int32_t target) const override {
    if (program_.Labelled(target)) return WriteLabel(out, static_cast<std::uint32_t>(target));
    if (instruction.Facts().ReadsAddress()) {
      // Where the branch lands, in bytes from the instruction itself ($).
      const std::int64_t bytes = 2 * (std::int64_t{target} - instruction.Address());
      *out++ = '$';
      if (bytes == 0) return out;
      *out++ = bytes > 0 ? '+' : '-';
      return WriteQuotedHex(out, static_cast<std::uint32_t>(bytes > 0 ? bytes : -bytes), 1);
    }
    return WriteQuotedHex(out, static_cast<std::uint32_t>(2 * target), 4);
  }
  // A character as a reader reads it, A'w', where gpasm takes it so; the
  // quotes and the backslash, which it refuses or reads otherwise, show in
  // the comment. A number has its decimal value there, but for zero.
  char* Literal(char* out, std::uint32_t value, bool character) const override {
    const bool printable = IsPrintable(value);
    const char c = static_cast<char>(value);
    const bool quotable = printable && c != '\'' && c != '"' && c != '\\';
    if (character && quotable) {
      out = WriteText(out, "A'");
      *out++ = c;
      *out++ = '\'';
      return out;
    }
    out = WriteQuotedHex(out, value, 2);
    if (value == 0) return out;
    out = WriteText(out, "\t\t; ");
    if (!character || !printable) {
      out = WriteText(out, "d'");
      out = std::to_chars(out, out + 3, value).ptr;
      *out++ = '\'';
      return out;
    }
    *out++ = '\'';
    if (c == '\'' || c == '\\') *out++ = '\\';
    *out++ = c;
    *out++ = '\'';
    return out;
  }
  bool KeepsEmptyOperands() const override { return false; }

 private:
  const Program& program_;
  const Part& part_;
};

std::string_view Why(DataReason reason) {
  switch (reason) {
    case DataReason::RefusedDestination: return "gpasm refuses PCL, TOSL, TOSH and TOSU as destination";
    case DataReason::StrayBits: return "gpasm writes bits 11..8 of its second word as 0";
    case DataReason::NoInstruction:
    case DataReason::OnlyLowByte:
    case DataReason::OnlyHighByte:
    case DataReason::NoSecondWord:
    case DataReason::Incomplete:
    case DataReason::Text:
    case DataReason::Erased:
    case DataReason::Table: break;
  }
  return {};
}

// The comment of a data item: the listing's comment for its word, or why it is data.
char* WriteDataComment(char* out, const ProgramItem& item) {
  const Instruction& instruction = item.instruction;
  switch (*item.dataReason) {
    case DataReason::NoInstruction:
      // Inside code, a word that runs as a NOP is the compiler's NOP, which gpasm would write as 0000h.
      if (item.reached && instruction.FlowOf() == Flow::FallsThrough) {
        return WriteText(WriteHex(WriteText(out, "; NOP, as "), instruction.Word(0), 4),
                         "h: gpasm writes NOP as 0000h");
      }
      return WriteHex(WriteText(out, instruction.Row().comment), instruction.Word(0), 4);
    case DataReason::OnlyLowByte:
      return WriteText(out, "; only the low byte of this word is defined; the high byte stays erased (FFh)");
    case DataReason::OnlyHighByte:
      return WriteText(out, "; only the high byte of this word is defined; the low byte stays erased (FFh)");
    case DataReason::NoSecondWord:
      out = WriteText(WriteText(out, "; first word of "), instruction.Row().mnemonic);
      return WriteText(WriteHex(WriteText(out, ", but "), instruction.Word(1), 4), " is no second word");
    case DataReason::Incomplete: return WriteHex(WriteText(out, kIncompleteInstruction), instruction.Word(0), 4);
    case DataReason::RefusedDestination:
    case DataReason::StrayBits:
      out = WriteInstructionText(WriteText(out, "; "), instruction, ListingSpelling());
      return WriteText(WriteText(out, ": "), Why(*item.dataReason));
    // Written in lines of their own kind.
    case DataReason::Text:
    case DataReason::Erased:
    case DataReason::Table: break;
  }
  return out;
}

class SourceWriter {
 public:
  SourceWriter(const MemoryImage& image, const Program& program, const SourceOptions& options, LineSink& sink)
      : image_(image),
        program_(program),
        options_(options),
        part_(options.part.part),
        sink_(sink),
        spelling_(program, part_) {
    for (const OpcodeRow& row : OpcodeRows()) mnemonics_.push_back(ShortText::Of(row.mnemonic));
  }

  void Write() {
    WriteHeader();
    WriteSymbols();
    WriteProgramMemory();
    WriteOtherRegions();
    sink_.AddLine("\tEND");
  }

 private:
  void WriteHeader() {
    sink_.AddLine("; " + Printable(options_.inputName) +
                  " as assembler source, made by p18dis " P18DIS_VERSION " from its memory image;");
    if (part_.HasDeviceData()) {
      sink_.AddLine("; gpasm assembles it back to the same bytes.");
    } else {
      sink_.AddLine("; gputils has no device data for " + part_.Name() + ", so registers and bits are");
      sink_.AddLine("; written as numbers, and gpasm cannot assemble it for this part.");
    }
    sink_.AddLine("; " + WhyThisPart());
    if (SetsExtendedInstructions()) {
      sink_.AddLine("; The configuration turns the extended instruction set on (XINST): an operand");
      sink_.AddLine("; with A and a file address up to 5Fh addresses [FSR2+f], not the access bank.");
    }
    const std::vector<AddressRange> overlaps = image_.Overlaps();
    if (!overlaps.empty()) {
      sink_.AddLine("; Addresses that more than one record wrote; the later record won:");
      for (const AddressRange& range : overlaps) {
        std::string text = ";   " + HexText(static_cast<std::int32_t>(range.first), 6) + "h";
        if (range.last != range.first) text += "-" + HexText(static_cast<std::int32_t>(range.last), 6) + "h";
        sink_.AddLine(text);
      }
    }
    sink_.AddLine("");
    sink_.AddLine("\tLIST\tP=" + part_.Name());
    sink_.AddLine("; The ID locations, configuration, device ID and EEPROM data lie beyond the");
    sink_.AddLine("; program memory, where gpasm warns of every byte; they belong there.");
    sink_.AddLine("\tERRORLEVEL\t-220");
    sink_.AddLine("; gpasm notes each special function register as outside bank 0, though the");
    sink_.AddLine("; access bank (operand A) reaches it.");
    sink_.AddLine("\tERRORLEVEL\t-302");
    sink_.AddLine("");
  }

  std::string WhyThisPart() const {
    const std::string& name = part_.Name();
    switch (options_.part.reason) {
      case PartReason::Asked: return "Written for the " + name + ", as asked.";
      case PartReason::FileName: return "Written for the " + name + ", which the file name names.";
      case PartReason::Default:
        return "Written for the " + name + ": no part was asked for, and the file name names none.";
    }
    return {};
  }

  // Whether the image's configuration turns the extended instruction set on.
  bool SetsExtendedInstructions() const {
    for (const ConfigurationByte& byte : part_.ConfigurationBytes()) {
      const auto value = image_.At(byte.address);
      for (const ConfigurationSetting& setting : byte.settings) {
        if (setting.name != kExtendedInstructionSetting || !value) continue;
        const ConfigurationOption* option = setting.OptionOf(*value);
        if (option && option->name == "ON") return true;
      }
    }
    return false;
  }

  // Every name the instructions use, so that no include file is needed.
  void WriteSymbols() {
    const UsedSymbols& used = program_.symbols;
    sink_.AddLine("; Operands, registers and bits");
    for (const OperandSymbol& symbol : kOperandSymbols) {
      if (symbol.alwaysDefined || std::ranges::find(used.operands, &symbol) != used.operands.end()) {
        Define(symbol.name, std::to_string(symbol.value));
      }
    }
    for (const auto& [address, name] : used.Registers()) Define(name, QuotedHexText(address, 3));
    for (const auto& [name, bit] : used.BitNumbers()) Define(name, std::to_string(bit));
  }

  void Define(std::string_view name, const std::string& value) { sink_.AddLine(std::string(name) + "\tEQU\t" + value); }

  void WriteProgramMemory() {
    const std::vector<ProgramItem>& items = program_.items;
    std::optional<std::uint32_t> next;  // the byte address that follows the last item
    // Items, references and address loads all go by address.
    auto reference = program_.references.begin();
    auto load = program_.addressLoads.begin();
    for (std::size_t i = 0; i < items.size();) {
      const ProgramItem& item = items[i];
      const std::uint32_t address = item.Address();
      if (!next) {
        sink_.AddLine("");
        sink_.AddLine("; Program memory");
        blank_ = false;
      }
      if (next != 2 * address) {
        sink_.AddLine(Org(2 * address));
        blank_ = false;
      }

      const auto first = reference;
      while (reference != program_.references.end() && reference->target == address) ++reference;
      WriteHeading(i, std::span<const Reference>(first, reference));

      std::size_t end = i + 1;
      char* out = sink_.BeginLine(kProgramLineRoom);
      if (program_.DataLabelled(address)) {
        out = WriteDataLabel(out, address);
        if (program_.Labelled(address)) {
          sink_.EndLine(out);
          out = sink_.BeginLine(kProgramLineRoom);
        }
      }
      if (program_.Labelled(address)) out = WriteLabel(out, address);
      *out++ = '\t';
      while (load != program_.addressLoads.end() && load->item < address) ++load;
      if (item.IsInstruction()) {
        const bool loadsAddress = load != program_.addressLoads.end() && load->item == address;
        out = loadsAddress ? WriteAddressLoad(out, item.instruction, *load) : WriteInstruction(out, item.instruction);
      } else if (IsWrittenInRuns(*item.dataReason)) {
        end = RunOfData(i);
        out = WriteDataRun(out, i, end);
      } else {
        out = WriteData(out, item);
      }
      sink_.EndLine(out);
      blank_ = false;
      next = 2 * (items[end - 1].Address() + items[end - 1].size);
      if (items[end - 1].endsRun) {
        sink_.AddLine("");
        blank_ = true;
      }
      i = end;
    }
  }

  static bool IsWrittenInRuns(DataReason reason) {
    return reason == DataReason::Text || reason == DataReason::Erased || reason == DataReason::Table;
  }

  // The comment lines before item `index`: a routine's header after a
  // blank line, or who refers to it; and a note where code starts that no
  // flow reaches.
  void WriteHeading(std::size_t index, std::span<const Reference> references) {
    const ProgramItem& item = program_.items[index];
    const ProgramItem* previous = index == 0 ? nullptr : &program_.items[index - 1];
    // Unreached code is noted once where it starts: after reached code, a
    // gap, or what was found to be text, erased memory or a table. A word
    // that is no instruction among it does not end it.
    if (!previous || previous->reached || !previous->FollowedBy(item) ||
        (previous->dataReason && IsWrittenInRuns(*previous->dataReason))) {
      unreachedNoted_ = false;
    }
    const bool unreachedCode = item.IsInstruction() && !item.reached && !unreachedNoted_;
    if (unreachedCode) unreachedNoted_ = true;
    if ((item.entry || unreachedCode || program_.DataLabelled(item.Address())) && !blank_) sink_.AddLine("");
    if (item.entry) {
      sink_.EndLine(WriteRoutineHeader(sink_.BeginLine(kReferrersRoom), item, references));
    } else if (!references.empty()) {
      sink_.EndLine(WriteReferrers(WriteText(sink_.BeginLine(kReferrersRoom), "; from "), references));
    }
    if (unreachedCode) sink_.AddLine("; No flow from the vectors reaches this: called through a pointer, or dead.");
    if (program_.DataLabelled(item.Address())) {
      char* out = WriteDataLabel(WriteText(sink_.BeginLine(kReferrersRoom), "; "), item.Address());
      sink_.EndLine(WriteText(out, ": a table, whose address the code loads into the table pointer"));
    }
  }

  // "; L_3B34: called from L_3B00+2, L_3C50+5 and 11 more".
  char* WriteRoutineHeader(char* out, const ProgramItem& item, std::span<const Reference> references) const {
    out = WriteText(WriteLabel(WriteText(out, "; "), item.Address()), ":");
    const std::uint32_t base = VectorBase(program_.items);
    const char* separator = " ";
    for (std::size_t vector = 0; vector < std::size(kVectors); ++vector) {
      if (item.Address() != base + kVectors[vector]) continue;
      out = WriteText(WriteText(out, separator), kVectorNames[vector]);
      separator = "; ";
    }
    if (!references.empty()) return WriteReferrers(WriteText(WriteText(out, separator), "called from "), references);
    if (*separator == ' ') out = WriteText(out, " called through a pointer");
    return out;
  }

  // "L_0012, L_0040+3 and 3 more": those that refer to an item, each by the
  // label at or before it and how many words further on.
  static char* WriteReferrers(char* out, std::span<const Reference> references) {
    for (std::size_t i = 0; i < references.size() && i < kMostReferrersNamed; ++i) {
      if (i != 0) out = WriteText(out, ", ");
      out = WriteLabel(out, references[i].namedBy);
      if (references[i].referrer != references[i].namedBy) {
        *out++ = '+';
        out = std::to_chars(out, out + 8, references[i].referrer - references[i].namedBy).ptr;
      }
    }
    if (references.size() <= kMostReferrersNamed) return out;
    out = WriteText(out, " and ");
    out = WriteText(out, std::to_string(references.size() - kMostReferrersNamed));
    return WriteText(out, " more");
  }

  // MOVLW UPPER(D_0123): a byte of a table's address.
  static char* WriteAddressLoad(char* out, const Instruction& instruction, const AddressLoad& load) {
    out = WriteMnemonic(out, instruction.Row());
    out = WriteText(out, kAddressByteOperators[static_cast<std::size_t>(load.byte)]);
    *out++ = '(';
    out = WriteDataLabel(out, load.table);
    *out++ = ')';
    return out;
  }

  // The items from `first` on that one line of data writes: of one kind,
  // without a gap or a label between them, up to a line's bytes, and for
  // text up to the end of a string.
  std::size_t RunOfData(std::size_t first) const {
    const std::vector<ProgramItem>& items = program_.items;
    std::size_t bytes = 2 * items[first].size;
    std::size_t end = first + 1;
    const auto endsString = [&](std::size_t i) {
      const ProgramItem& item = items[i];
      for (std::uint32_t word = 0; word < item.size; ++word) {
        const std::uint16_t value = item.instruction.Word(word);
        if ((value & 0xFF) == 0 || (value >> 8) == 0 || (value >> 8) == '\n') return true;
      }
      return false;
    };
    while (end < items.size() && items[end].dataReason == items[first].dataReason &&
           items[end - 1].FollowedBy(items[end]) && !program_.Labelled(items[end].Address()) &&
           !program_.DataLabelled(items[end].Address()) && bytes + 2 * items[end].size <= kDataBytesPerLine &&
           !(items[first].dataReason == DataReason::Text && !IsUtf16Character(items[first].instruction.Word(0)) &&
             endsString(end - 1))) {
      bytes += 2 * items[end].size;
      ++end;
    }
    return end;
  }

  // Items `first` to `end` (not included) of one kind of data, on one line:
  // text as DB with its characters in quotes, UTF-16 text as words with
  // the text in the comment, other data as words.
  char* WriteDataRun(char* out, std::size_t first, std::size_t end) const {
    const std::vector<ProgramItem>& items = program_.items;
    std::array<std::uint16_t, kDataBytesPerLine / 2> line;
    std::size_t count = 0;
    for (std::size_t i = first; i < end; ++i) {
      for (std::uint32_t word = 0; word < items[i].size; ++word) line[count++] = items[i].instruction.Word(word);
    }
    const std::span<const std::uint16_t> words(line.data(), count);
    const DataReason reason = *items[first].dataReason;
    const bool utf16 = reason == DataReason::Text && std::ranges::all_of(words, IsUtf16Character);
    if (reason == DataReason::Text && !utf16) {
      out = WriteText(out, "DB\t");
      bool quoted = false;
      bool firstByte = true;
      for (const std::uint16_t word : words) {
        for (const std::uint8_t byte : {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)}) {
          const bool quotable = IsPrintable(byte) && byte != '"' && byte != '\\';
          if (quotable && !quoted) {
            if (!firstByte) out = WriteText(out, ", ");
            *out++ = '"';
            quoted = true;
          } else if (!quotable) {
            if (quoted) *out++ = '"';
            if (!firstByte) out = WriteText(out, ", ");
            quoted = false;
          }
          if (quotable) *out++ = static_cast<char>(byte);
          else out = WriteQuotedHex(out, byte, 2);
          firstByte = false;
        }
      }
      if (quoted) *out++ = '"';
      return out;
    }
    out = WriteText(out, "DW\t");
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (i != 0) *out++ = ',';
      out = WriteQuotedHex(out, words[i], 4);
    }
    if (utf16) {
      out = WriteText(out, "\t; UTF-16 \"");
      for (const std::uint16_t word : words) *out++ = Shown(static_cast<std::uint8_t>(word & 0xFF));
      *out++ = '"';
    } else if (reason == DataReason::Erased) {
      out = WriteText(out, "\t; erased (FFFFh)");
    }
    return out;
  }

  // A character of text as a comment shows it: a control as a dot.
  static char Shown(std::uint8_t byte) { return IsPrintable(byte) ? static_cast<char>(byte) : '.'; }

  // The instruction, and where a target no label names lies.
  char* WriteInstruction(char* out, const Instruction& instruction) {
    out = WriteOperandsKept(mnemonics_[instruction.RowIndex()].WriteTo(out), instruction);
    const std::optional<std::int32_t> target = instruction.Target();
    if (!target || program_.Labelled(*target)) return out;
    out = WriteLabel(WriteText(out, "\t; to "), static_cast<std::uint32_t>(*target));
    if (*target < 0) return WriteText(out, ", below address 0");
    if (static_cast<std::uint32_t>(*target) < kProgramWords && image_.At(2 * static_cast<std::uint32_t>(*target))) {
      return WriteText(out, ", within an instruction");
    }
    return WriteText(out, ", outside the image");
  }

  // What WriteOperandsText writes, from what was kept of the same
  // operands before, where it could be kept.
  char* WriteOperandsKept(char* out, const Instruction& instruction) {
    KeptText* kept = operandTexts_.PlaceOf(instruction);
    if (!kept || kept->text.length == KeptText::kTooLong) return WriteOperandsText(out, instruction, spelling_);
    if (kept->text.length != KeptText::kUnwritten) return kept->text.WriteTo(out);
    char* end = WriteOperandsText(out, instruction, spelling_);
    const std::string_view text(out, static_cast<std::size_t>(end - out));
    if (ShortText::Fits(text)) kept->text = ShortText::Of(text);
    else kept->text.length = KeptText::kTooLong;
    return end;
  }

  // Whole words, a byte the image lacks as FFh: erased memory, as a
  // programmer leaves it (DB would have gpasm put 00h beside a lone byte).
  static char* WriteData(char* out, const ProgramItem& item) {
    const Instruction& instruction = item.instruction;
    out = WriteQuotedHex(WriteText(out, "DW\t"), instruction.Word(0), 4);
    if (item.size == 2) out = WriteQuotedHex(WriteText(out, ","), instruction.Word(1), 4);
    *out++ = '\t';
    return WriteDataComment(out, item);
  }

  // The bytes beyond program memory, region by region, run by run, and
  // the configuration in its place among them.
  void WriteOtherRegions() {
    const std::uint32_t configurationFirst = part_.ConfigurationFirst();
    const std::uint32_t configurationLast = part_.ConfigurationLast();
    bool configurationWritten = configurationFirst < kProgramMemoryEnd;
    if (configurationWritten) WriteConfiguration();
    const Region* shown = nullptr;
    std::optional<std::uint32_t> next;  // the byte address that follows the last written
    for (auto first = image_.NextDefined(kProgramMemoryEnd); first;) {
      if (!configurationWritten && *first >= configurationFirst) {
        configurationWritten = true;
        if (*first <= configurationLast) {
          WriteConfiguration();
          shown = nullptr;
          next.reset();
          first = configurationLast == 0xFFFFFFFF ? std::nullopt : image_.NextDefined(configurationLast + 1);
          continue;
        }
      }
      const Region& region = RegionOf(*first);
      const std::uint32_t end = !configurationWritten ? std::min(region.last, configurationFirst - 1) : region.last;
      std::uint32_t last = *first;
      while (last < end && image_.At(last + 1)) ++last;
      if (&region != shown) {
        sink_.AddLine("");
        sink_.AddLine("; " + std::string(region.name));
        shown = &region;
      }
      next = WriteRun(region, *first, last, next);
      first = last == 0xFFFFFFFF ? std::nullopt : image_.NextDefined(last + 1);
    }
  }

  // The configuration bytes the image defines: as the part's settings
  // where gpasm writes them back exactly so, else as bytes with their
  // settings spelt in comments.
  void WriteConfiguration() {
    const std::uint32_t first = part_.ConfigurationFirst();
    const std::uint32_t last = part_.ConfigurationLast();
    const auto defined = image_.NextDefined(first);
    if (!defined || *defined > last) return;
    sink_.AddLine("");
    sink_.AddLine("; Configuration");
    const bool asSettings = BlockAsSettings();
    if (asSettings) {
      for (const ConfigurationByte& byte : part_.ConfigurationBytes()) {
        if (byte.settings.empty()) continue;
        std::string line = "\tCONFIG\t";
        for (const ConfigurationSetting& setting : byte.settings) {
          if (&setting != &byte.settings.front()) line += ", ";
          line += std::string(setting.name) + " = " + std::string(setting.OptionOf(*image_.At(byte.address))->name);
        }
        sink_.AddLine(line + "\t; " + std::string(byte.name));
      }
    }
    // Program memory holds whole words; beyond it, configuration bytes stand alone.
    const bool inWords = first < kProgramMemoryEnd;
    std::optional<std::uint32_t> next;
    for (std::uint32_t address = first; address <= last; ++address) {
      const std::uint32_t start = inWords ? address & ~1u : address;
      const std::uint32_t end = inWords ? address | 1u : address;
      if (!image_.At(address) || (inWords && address != start && image_.At(start))) continue;
      if (asSettings && !SettingsOf(start).empty() && (!inWords || !SettingsOf(end).empty())) continue;
      if (next != start) sink_.AddLine(Org(start));
      next = end + 1;
      std::string line;
      if (inWords) {
        const std::uint32_t word =
            static_cast<std::uint32_t>(image_.At(end).value_or(0xFF) << 8 | image_.At(start).value_or(0xFF));
        line = "\tDW\t" + QuotedHexText(word, 4) + "\t; " + SpeltSettings(start) + "; " + SpeltSettings(end);
      } else {
        line = "\tDB\t" + QuotedHexText(*image_.At(start), 2) + "\t; " + SpeltSettings(start);
      }
      sink_.AddLine(line);
    }
  }

  std::span<const ConfigurationSetting> SettingsOf(std::uint32_t address) const {
    const ConfigurationByte* byte = part_.ConfigurationByteAt(address);
    if (!byte) return {};
    return byte->settings;
  }

  // Whether CONFIG settings give back every byte of the configuration:
  // the image defines every byte that has settings, each setting holds one
  // of its options, and every other bit is as gpasm writes it.
  bool BlockAsSettings() const {
    bool anySettings = false;
    for (const ConfigurationByte& byte : part_.ConfigurationBytes()) {
      if (byte.settings.empty()) continue;
      anySettings = true;
      const auto value = image_.At(byte.address);
      if (!value || ((*value ^ byte.gpasmValue) & byte.UnsetBits()) != 0) return false;
      for (const ConfigurationSetting& setting : byte.settings) {
        if (!setting.OptionOf(*value)) return false;
      }
    }
    return anySettings;
  }

  // "CONFIG1H: FOSC = HS, FCMEN = OFF": the byte at `address` as its settings read.
  std::string SpeltSettings(std::uint32_t address) const {
    std::string text(part_.ConfigurationRegister(address).value_or(""));
    const auto value = image_.At(address);
    if (!value) return text + " stays erased (FFh)";
    const ConfigurationByte* byte = part_.ConfigurationByteAt(address);
    if (!byte || byte->settings.empty()) return text;
    text += ":";
    for (const ConfigurationSetting& setting : byte->settings) {
      text += (&setting == &byte->settings.front() ? " " : ", ") + std::string(setting.name) + " = ";
      const ConfigurationOption* option = setting.OptionOf(*value);
      text += option ? std::string(option->name) : HexText(*value & setting.mask, 2) + "h, no option";
    }
    const std::uint8_t unset = byte->UnsetBits();
    if (((*value ^ byte->gpasmValue) & unset) != 0) {
      text += "; other bits " + HexText(*value & unset, 2) + "h, where gpasm writes " +
              HexText(byte->gpasmValue & unset, 2) + "h";
    }
    return text;
  }

  static const Region& RegionOf(std::uint32_t address) {
    return *std::find_if(kRegions.begin(), kRegions.end(),
                         [&](const Region& region) { return address <= region.last; });
  }

  // Writes bytes `first` to `last`, which the image defines, of `region`,
  // after an ORG unless they follow `next`; returns the address after them.
  std::uint32_t WriteRun(const Region& region, std::uint32_t first, std::uint32_t last,
                         std::optional<std::uint32_t> next) {
    // gpasm starts DB at even addresses only; in a region of words it also
    // ends it on a whole word. The byte added lies in a word the image touches.
    const std::uint32_t start = first & ~1u;
    const std::uint32_t end = region.placing == Placing::Words ? (last | 1u) : last;
    if (next != start) sink_.AddLine(Org(start));
    std::string text;
    for (std::uint32_t address = start;; ++address) {
      const auto byte = image_.At(address);
      text += (text.empty() ? "\tDB\t" : ",") + QuotedHexText(byte.value_or(0xFF), 2);
      if ((address - start + 1) % kBytesPerLine == 0 || address == end) {
        sink_.AddLine(text);
        text.clear();
      }
      if (address == end) break;
    }
    return end + 1;
  }

  const MemoryImage& image_;
  const Program& program_;
  const SourceOptions& options_;
  const Part& part_;
  LineSink& sink_;
  const SourceSpelling spelling_;
  // The operands' texts the instructions written so far have brought; a
  // length no text has tells one not written yet, or too long to keep.
  struct KeptText {
    static constexpr std::uint8_t kUnwritten = 0xFF;
    static constexpr std::uint8_t kTooLong = 0xFE;
    ShortText text = {{}, kUnwritten};
  };
  static_assert(KeptText::kTooLong > ShortText::kCapacity);
  ByOperands<KeptText> operandTexts_;
  std::vector<ShortText> mnemonics_;  // by row, copied as blocks
  bool blank_ = false;                // the last line written is empty
  bool unreachedNoted_ = false;       // the unreached code being written has its note
};

}  // namespace

void WriteSource(const MemoryImage& image, const Program& program, const SourceOptions& options, LineSink& sink) {
  SourceWriter(image, program, options, sink).Write();
}

}  // namespace p18dis
