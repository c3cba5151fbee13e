#include "analysis/vector_table.h"

#include <array>
#include <cstdint>

#include "analysis/constant_rows.h"
#include "analysis/flow.h"

namespace p18dis {
namespace {

// The vector numbers go no further (the number is a byte).
constexpr std::uint32_t kMostVectors = 256;
// A handler's address is its entry shifted left by this.
constexpr std::uint32_t kEntryShift = 2;

// Reads the constants that straight-line code stores into IVTBASEL, H and U.
class BaseReader {
 public:
  BaseReader(const Program& program, const WordSet& targets)
      : program_(program), targets_(targets), low_(program.part.FamilyOfPart().vectorBaseRegister) {}

  VectorTable Read() {
    VectorTable table{kDefaultVectorBase, 0, false, {}};
    if (low_ == 0) return table;
    const std::vector<ProgramItem>& items = program_.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const ProgramItem& item = items[i];
      if (!item.reached || !item.DecodesAsInstruction()) continue;
      if (i == 0 || !items[i - 1].reached || !items[i - 1].FollowedBy(item) ||
          items[i - 1].instruction.FlowOf() != Flow::FallsThrough || targets_.Contains(item.Address())) {
        w_.reset();
        bank_.reset();
      }
      Step(item);
    }
    if (!bytes_[0] || !bytes_[1]) return table;
    const std::uint32_t base = (bytes_[2].value_or(0) << 16) | (*bytes_[1] << 8) | *bytes_[0];
    if (!StartsWord(ByteAddress(base)) || base >= kProgramMemoryEnd.Value()) return table;
    return {ByteAddress(base), 0, true, setBy_};
  }

 private:
  void Step(const ProgramItem& item) {
    const Instruction& instruction = item.instruction;
    const OpcodeRow& row = instruction.Row();
    if (&row == &kMovlw) {
      w_ = static_cast<std::uint8_t>(*instruction.ValueOf(OperandKind::Literal));
      return;
    }
    if (row.operands == Operands::BankLiteral) {
      bank_ = static_cast<std::uint32_t>(*instruction.ValueOf(OperandKind::Literal));
      return;
    }
    if (&row == &kMovwf || &row == &kClrf) {
      const auto file = static_cast<std::uint32_t>(*instruction.ValueOf(OperandKind::File));
      const std::optional<std::uint32_t> address = *instruction.ValueOf(OperandKind::Access) == 0
                                                       ? program_.part.FileAddress(file, 0)
                                                   : bank_ ? std::optional(*bank_ << 8 | file)
                                                           : std::nullopt;
      const std::optional<std::uint8_t> value = &row == &kClrf ? std::optional<std::uint8_t>(0) : w_;
      if (address && *address >= low_ && *address < low_ + bytes_.size()) {
        bytes_[*address - low_] = value;
        if (*address == low_) setBy_.push_back(item.Address());
      }
      return;
    }
    if (WritesW(instruction, kSmallestAccessSplit)) w_.reset();
  }

  const Program& program_;
  const WordSet& targets_;
  std::uint32_t low_;  // IVTBASEL's data address
  std::optional<std::uint8_t> w_;
  std::optional<std::uint32_t> bank_;
  std::array<std::optional<std::uint8_t>, 3> bytes_;  // IVTBASEL, IVTBASEH, IVTBASEU
  std::vector<WordAddress> setBy_;
};

// The item right after the table's last entry, item `last`, where one follows it.
std::optional<std::size_t> RunOnFromTable(const Program& program, std::size_t last) {
  const std::optional<std::size_t> next = last + 1 < program.items.size() ? std::optional(last + 1) : std::nullopt;
  if (!next || !program.items[last].FollowedBy(program.items[*next])) return std::nullopt;
  return next;
}

// Whether the words from item `from` up to item `end` all run as
// instructions that fall through to the next.
bool RunsOnFrom(const std::vector<ProgramItem>& items, std::size_t from, std::size_t end) {
  for (std::size_t i = from; i < end; ++i) {
    if (items[i].decoding != Decoding::Instruction || items[i].instruction.FlowOf() != Flow::FallsThrough) return false;
  }
  return true;
}

}  // namespace

bool VectorTableOn(const Program& program) {
  if (!program.part.FamilyOfPart().enhancedCore) return false;
  const std::optional<std::uint8_t> setting = program.configuration.At(kVectorTableSettingByte);
  return (setting.value_or(0xFF) & kVectorTableSettingBit) != 0;
}

VectorTable FindVectorBase(const Program& program, const WordSet& targets) {
  return BaseReader(program, targets).Read();
}

std::vector<VectorEntry> ReadVectorTable(Program& program, VectorTable& table) {
  std::vector<ProgramItem>& items = program.items;
  const WordAddress base = WordAddressOf(table.base);
  struct Entry {
    std::size_t item;
    WordAddress handler;
  };
  std::vector<Entry> entries;
  for (auto at = program.IndexAt(base.Value()); at && entries.size() < kMostVectors; at = Next(items, at)) {
    const ProgramItem& entry = items[*at];
    if (entry.size != 1 || entry.IsCode() || IsPartial(entry.decoding)) break;
    const ByteAddress handler(static_cast<std::uint32_t>(entry.instruction.Word(0)) << kEntryShift);
    if (handler >= kProgramMemoryEnd || !program.IndexAt(WordAddressOf(handler).Value())) break;
    entries.push_back({*at, WordAddressOf(handler)});
  }
  table.entries = static_cast<std::uint32_t>(entries.size());
  if (!entries.empty()) program.dataLabelled.Insert(base);
  const WordAddress end = base + table.entries;
  std::vector<VectorEntry> vectors;
  const std::optional<std::size_t> afterTable = RunOnFromTable(program, entries.empty() ? 0 : entries.back().item);
  for (std::uint32_t number = 0; number < entries.size(); ++number) {
    const auto [item, handler] = entries[number];
    items[item].data = DataKind::VectorTable;
    const bool inTable = handler >= base && handler < end;
    // A handler inside the table runs the table's words as instructions;
    // where they run on past its end, the code there handles the vector.
    if (inTable && !(afterTable && RunsOnFrom(items, *program.IndexAt(handler.Value()), *afterTable))) continue;
    const WordAddress address = inTable ? items[*afterTable].Address() : handler;
    items[*program.IndexAt(address.Value())].entry = true;
    vectors.push_back({address, Vector::Numbered, number, inTable});
  }
  return vectors;
}

}  // namespace p18dis
