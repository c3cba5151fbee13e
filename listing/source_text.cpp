#include "listing/source_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "decoder/register_names.h"
#include "decoder/text_format.h"
#include "listing/program_lines.h"

namespace p18dis {
namespace {

// How gpasm places the bytes of DB in a region of memory.
enum class Placing {
  Words,       // two bytes to a word, from an even address: a byte the image lacks is written as FFh
  Bytes,       // byte by byte, though from an even address
  NamedBytes,  // byte by byte from any address: one to a line, its register named
};

struct Region {
  std::uint32_t first;
  std::uint32_t last;
  std::string_view name;
  Placing placing;
};

// PIC18 memory beyond the program memory, in address order.
constexpr std::array kRegions = std::to_array<Region>({
    {0x200000, 0x200007, "ID locations", Placing::Bytes},
    {0x200008, 0x2FFFFF, "Other data", Placing::Words},
    {0x300000, 0x30000D, "Configuration", Placing::NamedBytes},
    {0x30000E, 0x3FFFFD, "Other data", Placing::Words},
    {0x3FFFFE, 0x3FFFFF, "Device ID", Placing::Words},
    {0x400000, 0xEFFFFF, "Other data", Placing::Words},
    {0xF00000, 0xFFFFFF, "EEPROM data", Placing::Bytes},
    {0x1000000, 0xFFFFFFFF, "Other data", Placing::Words},
});
static_assert(kRegions.front().first == kProgramMemoryEnd);

// The configuration registers, from 300000h on.
constexpr std::array<std::string_view, 14> kConfigurationRegisters = {
    "CONFIG1L", "CONFIG1H", "CONFIG2L", "CONFIG2H", "CONFIG3L", "CONFIG3H", "CONFIG4L",
    "CONFIG4H", "CONFIG5L", "CONFIG5H", "CONFIG6L", "CONFIG6H", "CONFIG7L", "CONFIG7H",
};

// The operands that are neither registers nor bits, with their values.
constexpr std::array<std::pair<std::string_view, int>, 9> kOperandSymbols = {{
    {"W", 0},
    {"F", 1},
    {"A", 0},
    {"BANKED", 1},
    {"FAST", 1},
    {"FSR0", 0},
    {"FSR1", 1},
    {"FSR2", 2},
    {"FSR3", 3},
}};
// Defined whether the text uses them or not.
constexpr std::size_t kAlwaysDefined = 4;

// How the listing names a special function register without a name of its own: "SFR F85h".
constexpr std::string_view kUnnamedRegister = "SFR ";

// Data directives put this many bytes on a line.
constexpr std::size_t kBytesPerLine = 8;
constexpr std::size_t kMostReferrersNamed = 8;

std::string Quoted(std::uint32_t value, int digits) {
  return "H'" + HexText(static_cast<std::int32_t>(value), digits) + "'";
}

std::string Label(std::int64_t wordAddress) { return "L_" + HexText(static_cast<std::int32_t>(wordAddress), 4); }

std::string Org(std::uint32_t address) { return "\tORG\t" + Quoted(address, 6); }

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

bool IsSymbol(std::string_view operand) {
  if (operand.empty() || !IsLetter(operand[0])) return false;
  return std::all_of(operand.begin(), operand.end(), [](char c) { return IsLetter(c) || IsDigit(c) || c == '_'; });
}

// An instruction as the listing writes it: the mnemonic, then after a tab
// the operands separated by commas, then after two tabs a comment.
struct InstructionParts {
  static constexpr std::size_t kMostOperands = 3;  // f,b,a and f,d,a
  std::string_view mnemonic;
  std::array<std::string_view, kMostOperands> operands{};
  std::size_t operandCount = 0;
  std::string_view comment;

  std::span<const std::string_view> Operands() const { return {operands.data(), operandCount}; }
};

InstructionParts Split(std::string_view text) {
  InstructionParts parts;
  const std::size_t tab = text.find('\t');
  parts.mnemonic = text.substr(0, tab);
  if (tab == std::string_view::npos) return parts;
  std::string_view rest = text.substr(tab + 1);
  for (;;) {
    const std::size_t end = rest.find_first_of(",\t");
    if (parts.operandCount == parts.operands.size()) throw std::logic_error("more operands than any instruction has");
    parts.operands[parts.operandCount++] = rest.substr(0, end);
    if (end == std::string_view::npos) return parts;
    if (rest[end] == '\t') {
      parts.comment = rest.substr(std::min(end + 2, rest.size()));
      return parts;
    }
    rest.remove_prefix(end + 1);
  }
}

// Looks names up by their text, whether owned or not.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

class SourceWriter {
 public:
  SourceWriter(const MemoryImage& image, const SourceOptions& options, LineSink& sink)
      : image_(image), options_(options), sink_(sink), lineStarts_(kProgramMemoryEnd / 2) {}

  void Write() {
    Survey();
    WriteHeader();
    WriteProgramMemory();
    WriteOtherRegions();
    sink_.AddLine("\tEND");
  }

 private:
  // The first pass: where lines start, what refers to what, and which symbols the text uses.
  void Survey() {
    ForEachProgramLine(image_, [&](const ProgramLine& line) {
      lineStarts_[line.address] = true;
      if (!line.instruction) return;
      if (const auto target = TargetOf(line); target && *target >= 0 && *target < kProgramMemoryEnd / 2) {
        references_.emplace_back(static_cast<std::uint32_t>(*target), line.address);
      }
      const InstructionParts parts = Split(line.text);
      for (const std::string_view operand : parts.Operands()) {
        if (IsSymbol(operand) && !operand.starts_with("L_") && !used_.contains(operand)) used_.emplace(operand);
      }
    });
    // Only the start of a line can carry a label.
    std::erase_if(references_, [&](const auto& reference) { return !lineStarts_[reference.first]; });
    std::sort(references_.begin(), references_.end());
  }

  bool Labelled(std::int64_t target) const {
    if (target < 0 || target >= kProgramMemoryEnd / 2) return false;
    const auto at = std::lower_bound(references_.begin(), references_.end(),
                                     std::make_pair(static_cast<std::uint32_t>(target), std::uint32_t{0}));
    return at != references_.end() && at->first == target;
  }

  void WriteHeader() {
    sink_.AddLine("; " + Printable(options_.inputName) +
                  " as assembler source, made by p18dis " P18DIS_VERSION " from its memory image;");
    sink_.AddLine("; gpasm assembles it back to the same bytes.");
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
    sink_.AddLine("\tLIST\tP=" + options_.processor);
    sink_.AddLine("; The ID locations, configuration, device ID and EEPROM data lie beyond the");
    sink_.AddLine("; program memory, where gpasm warns of every byte; they belong there.");
    sink_.AddLine("\tERRORLEVEL\t-220");
    sink_.AddLine("; gpasm notes each special function register as outside bank 0, though the");
    sink_.AddLine("; access bank (operand A) reaches it.");
    sink_.AddLine("\tERRORLEVEL\t-302");
    sink_.AddLine("");
    WriteSymbols();
  }

  // Every name the instructions use, so that no include file is needed.
  void WriteSymbols() {
    sink_.AddLine("; Operands, registers and bits");
    for (std::size_t i = 0; i < kOperandSymbols.size(); ++i) {
      const auto& [name, value] = kOperandSymbols[i];
      const auto entry = used_.find(name);
      const bool used = entry != used_.end();
      if (used) used_.erase(entry);
      if (used || i < kAlwaysDefined) Define(name, std::to_string(value));
    }
    std::map<std::uint32_t, std::string> registers;
    std::set<std::string> bits;
    for (const std::string& name : used_) {
      if (const auto address = RegisterAddress(name)) {
        registers.emplace(*address, name);
      } else if (BitNumber(name)) {
        bits.insert(name);
      } else {
        throw std::logic_error("the source uses a name nothing defines: " + name);
      }
    }
    for (const auto& [address, name] : registers) Define(name, Quoted(address, 3));
    for (const std::string& name : bits) Define(name, std::to_string(*BitNumber(name)));
  }

  void Define(std::string_view name, const std::string& value) { sink_.AddLine(std::string(name) + "\tEQU\t" + value); }

  void WriteProgramMemory() {
    std::optional<std::uint32_t> next;  // the byte address that follows the last line
    auto reference = references_.begin();
    std::vector<std::uint32_t> referrers;
    ForEachProgramLine(image_, [&](const ProgramLine& line) {
      if (!next) {
        sink_.AddLine("");
        sink_.AddLine("; Program memory");
      }
      if (next != 2 * line.address) sink_.AddLine(Org(2 * line.address));
      next = 2 * (line.address + line.words);

      text_.clear();
      if (reference != references_.end() && reference->first == line.address) {
        referrers.clear();
        for (; reference != references_.end() && reference->first == line.address; ++reference) {
          referrers.push_back(reference->second);
        }
        sink_.AddLine(ReferrerComment(referrers));
        text_ += Label(line.address);
      }
      text_ += '\t';
      if (line.instruction) {
        AppendInstruction(line);
      } else {
        AppendData(line);
      }
      sink_.AddLine(text_);
    });
  }

  static std::string ReferrerComment(const std::vector<std::uint32_t>& referrers) {
    std::string text = "; from ";
    for (std::size_t i = 0; i < referrers.size() && i < kMostReferrersNamed; ++i) {
      text += (i == 0 ? "" : ", ") + Label(referrers[i]);
    }
    if (referrers.size() > kMostReferrersNamed) {
      text += " and " + std::to_string(referrers.size() - kMostReferrersNamed) + " more";
    }
    return text;
  }

  // The listing's text as gpasm takes it: the target as a label or a
  // number, an unnamed register as its address, no empty operand.
  void AppendInstruction(const ProgramLine& line) {
    const InstructionParts parts = Split(line.text);
    const std::optional<std::int64_t> target = TargetOf(line);
    std::string note;
    text_ += parts.mnemonic;
    char separator = '\t';
    for (const std::string_view operand : parts.Operands()) {
      if (operand.empty()) continue;
      text_ += separator;
      separator = ',';
      if (target && operand.starts_with("L_")) {
        text_ += TargetOperand(line, *target, note);
      } else if (operand.starts_with(kUnnamedRegister)) {
        // "SFR F85h" names no register: its address stands instead.
        text_ += "H'";
        text_ += operand.substr(kUnnamedRegister.size(), 3);
        text_ += '\'';
      } else {
        text_ += operand;
      }
    }
    if (!parts.comment.empty()) {
      text_ += "\t\t";
      text_ += parts.comment;
    }
    if (!note.empty()) {
      text_ += "\t; ";
      text_ += note;
    }
  }

  std::string TargetOperand(const ProgramLine& line, std::int64_t target, std::string& note) const {
    if (Labelled(target)) return Label(target);
    if (target < 0) {
      note = "to " + Label(target) + ", below address 0";
    } else if (target < kProgramMemoryEnd / 2 && image_.At(2 * static_cast<std::uint32_t>(target))) {
      note = "to " + Label(target) + ", within an instruction";
    } else {
      note = "to " + Label(target) + ", outside the image";
    }
    if (FactsOf(line.row->operands).ReadsAddress()) {
      // Where the branch lands, in bytes from the instruction itself ($).
      const std::int64_t bytes = 2 * (target - line.address);
      if (bytes == 0) return "$";
      return (bytes > 0 ? "$+" : "$-") + Quoted(static_cast<std::uint32_t>(bytes > 0 ? bytes : -bytes), 1);
    }
    return Quoted(static_cast<std::uint32_t>(2 * target), 4);
  }

  void AppendData(const ProgramLine& line) {
    switch (line.definedBytes) {
      case 0b0001: text_ += "DB\t" + Quoted(line.values[0] & 0xFF, 2); break;
      case 0b0010: text_ += "DB\t" + Quoted(0xFF, 2) + "," + Quoted(line.values[0] >> 8, 2); break;
      default:
        text_ += "DW\t" + Quoted(line.values[0], 4);
        if (line.words == 2) text_ += "," + Quoted(line.values[1], 4);
    }
    text_ += '\t';
    text_ += line.text;
  }

  // The bytes beyond program memory, region by region, run by run.
  void WriteOtherRegions() {
    const Region* shown = nullptr;
    std::optional<std::uint32_t> next;  // the byte address that follows the last written
    for (auto first = image_.NextDefined(kProgramMemoryEnd); first;) {
      const Region& region = RegionOf(*first);
      std::uint32_t last = *first;
      while (last < region.last && image_.At(last + 1)) ++last;
      if (&region != shown) {
        sink_.AddLine("");
        sink_.AddLine("; " + std::string(region.name));
        shown = &region;
      }
      next = WriteRun(region, *first, last, next);
      first = last == 0xFFFFFFFF ? std::nullopt : image_.NextDefined(last + 1);
    }
  }

  static const Region& RegionOf(std::uint32_t address) {
    return *std::find_if(kRegions.begin(), kRegions.end(),
                         [&](const Region& region) { return address <= region.last; });
  }

  // Writes bytes `first` to `last`, which the image defines, of `region`,
  // after an ORG unless they follow `next`; returns the address after them.
  std::uint32_t WriteRun(const Region& region, std::uint32_t first, std::uint32_t last,
                         std::optional<std::uint32_t> next) {
    if (region.placing == Placing::NamedBytes) {
      if (next != first) sink_.AddLine(Org(first));
      for (std::uint32_t address = first; address <= last; ++address) {
        sink_.AddLine("\tDB\t" + Quoted(*image_.At(address), 2) + "\t; " +
                      std::string(kConfigurationRegisters[address - region.first]));
      }
      return last + 1;
    }
    // gpasm starts DB at even addresses only; in a region of words it also
    // ends it on a whole word. The byte added lies in a word the image touches.
    const std::uint32_t start = first & ~1u;
    const std::uint32_t end = region.placing == Placing::Words ? (last | 1u) : last;
    if (next != start) sink_.AddLine(Org(start));
    std::string text;
    for (std::uint32_t address = start;; ++address) {
      const auto byte = image_.At(address);
      text += (text.empty() ? "\tDB\t" : ",") + Quoted(byte.value_or(0xFF), 2);
      if ((address - start + 1) % kBytesPerLine == 0 || address == end) {
        sink_.AddLine(text);
        text.clear();
      }
      if (address == end) break;
    }
    return end + 1;
  }

  const MemoryImage& image_;
  const SourceOptions& options_;
  LineSink& sink_;
  std::vector<bool> lineStarts_;                                     // by word address
  std::vector<std::pair<std::uint32_t, std::uint32_t>> references_;  // (target, referrer), sorted
  std::unordered_set<std::string, NameHash, std::equal_to<>> used_;
  std::string text_;  // the program memory line being written
};

}  // namespace

bool IsProcessorName(const std::string& name) {
  return !name.empty() && name.size() <= 32 &&
         std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || IsDigit(c); });
}

void WriteSource(const MemoryImage& image, const SourceOptions& options, LineSink& sink) {
  SourceWriter(image, options, sink).Write();
}

}  // namespace p18dis
