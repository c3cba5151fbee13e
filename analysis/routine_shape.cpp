#include "analysis/routine_shape.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_set>
#include <vector>

#include "analysis/flow.h"
#include "base/text_format.h"

namespace p18dis {
namespace {

// STATUS's offset in the access bank, the same on every PIC18.
constexpr std::uint32_t kStatusOffset = 0xD8;

// The items the flow from `entry` reaches before it returns, in address order.
std::optional<std::vector<std::size_t>> ReachedItems(const Program& program, std::size_t entry, std::size_t most) {
  std::vector<std::size_t> reached, pending{entry};
  std::unordered_set<std::size_t> seen;
  const auto go = [&](std::int64_t word) {
    const std::optional<std::size_t> index = program.IndexAt(word);
    if (index && !seen.contains(*index)) pending.push_back(*index);
    return index.has_value();
  };
  while (!pending.empty()) {
    const std::size_t index = pending.back();
    pending.pop_back();
    if (!seen.insert(index).second) continue;
    reached.push_back(index);
    const ProgramItem& item = program.items[index];
    if (reached.size() > most || !Runs(item.Kind()) || WritesPcl(item.instruction)) return std::nullopt;
    const Instruction& instruction = item.instruction;
    const std::int64_t next = item.End().Value();
    switch (instruction.FlowOf()) {
      case Flow::FallsThrough:
        if (!go(next)) return std::nullopt;
        break;
      case Flow::Calls:
        // A relative call goes to a helper of the routine's own, close by.
        if (!go(next) || (instruction.Row().mnemonic == "RCALL" && !go(*instruction.Target()))) return std::nullopt;
        break;
      case Flow::Skips: {
        const std::optional<std::size_t> after = program.IndexAt(next);
        if (!after || !go(next) || !go(program.items[*after].End().Value())) return std::nullopt;
        break;
      }
      case Flow::Branches:
        if (!go(next) || !go(*instruction.Target())) return std::nullopt;
        break;
      case Flow::Jumps:
        if (!go(*instruction.Target())) return std::nullopt;
        break;
      case Flow::Returns:
      case Flow::Resets: break;
      case Flow::Undefined: return std::nullopt;
    }
  }
  std::ranges::sort(reached);
  return reached;
}

// Writes the operands of routines' instructions, naming RAM in the order it is first used.
class ShapeWriter {
 public:
  explicit ShapeWriter(const Part& part) : part_(part) {}

  void Add(const Instruction& instruction) {
    std::array<char, 64> buffer;
    char* out = buffer.data();
    if (!text_.empty()) *out++ = ';';
    out = WriteText(out, ShapeMnemonic(instruction));
    const std::optional<std::int32_t> access = instruction.ValueOf(OperandKind::Access);
    char separator = ' ';
    for (std::size_t i = 0; i < instruction.OperandCount(); ++i) {
      const Operand operand = instruction.OperandAt(i);
      if (operand.kind == OperandKind::Access || operand.kind == OperandKind::Target) continue;
      *out++ = separator;
      separator = ',';
      out = WriteOperand(out, operand, static_cast<std::uint32_t>(access.value_or(0)));
    }
    text_.append(buffer.data(), out);
  }
  std::string Text() && { return std::move(text_); }

 private:
  char* WriteOperand(char* out, const Operand& operand, std::uint32_t access) {
    const auto value = static_cast<std::uint32_t>(operand.value);
    switch (operand.kind) {
      case OperandKind::File: {
        const std::optional<std::uint32_t> address = part_.FileAddress(value, access);
        if (address && part_.IsAccessRegister(*address)) return WriteHex(WriteText(out, "s"), value, 2);
        return WriteVariable(out, address.value_or(access != 0 ? kBanked | value : value));
      }
      case OperandKind::DataAddress:
        if (part_.IsAccessRegister(value)) return WriteHex(WriteText(out, "s"), value & 0xFF, 2);
        return WriteVariable(out, value);
      case OperandKind::AddressLiteral: return WriteVariable(out, value);
      case OperandKind::Destination: return WriteText(out, value == 0 ? "W" : "F");
      default: return WriteHex(out, value, 2);
    }
  }
  char* WriteVariable(char* out, std::uint32_t address) {
    auto at = std::ranges::find(variables_, address);
    if (at == variables_.end()) at = variables_.insert(at, address);
    *out++ = 'v';
    return std::to_chars(out, out + 8, at - variables_.begin()).ptr;
  }

  // A banked operand's file address, apart from every data address.
  static constexpr std::uint32_t kBanked = 1u << 24;
  const Part& part_;
  std::vector<std::uint32_t> variables_;  // by their names' numbers
  std::string text_;
};

}  // namespace

bool OnlySteers(const Instruction& instruction) {
  const Flow flow = instruction.FlowOf();
  if (flow == Flow::Branches || flow == Flow::Jumps) return true;
  const std::string_view mnemonic = instruction.Row().mnemonic;
  if (mnemonic == "NOP" || mnemonic == "MOVLB" || instruction.Row().operands == Operands::RawWord) return true;
  return flow == Flow::Skips && instruction.ValueOf(OperandKind::Bit) &&
         instruction.ValueOf(OperandKind::Access) == 0 && instruction.ValueOf(OperandKind::File) == kStatusOffset;
}

std::string_view ShapeMnemonic(const Instruction& instruction) {
  const std::string_view mnemonic = instruction.Row().mnemonic;
  // The newer cores' MOVFFL does what MOVFF does on the others.
  return mnemonic == "MOVFFL" ? "MOVFF" : mnemonic;
}

std::string InstructionShape(const Part& part, const Instruction& instruction) {
  ShapeWriter shape(part);
  shape.Add(instruction);
  return std::move(shape).Text();
}

std::optional<std::string> RoutineShape(const Program& program, std::size_t entry, std::size_t mostInstructions) {
  const std::optional<std::vector<std::size_t>> reached = ReachedItems(program, entry, mostInstructions);
  if (!reached) return std::nullopt;
  ShapeWriter shape(program.part);
  for (const std::size_t index : *reached) {
    const Instruction& instruction = program.items[index].instruction;
    if (!OnlySteers(instruction)) shape.Add(instruction);
  }
  return std::move(shape).Text();
}

}  // namespace p18dis
