#include "analysis/runtime_routines.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/routine_shape.h"
#include "base/text_format.h"

namespace p18dis {
namespace {

// The core registers the start-ups use, by their offsets in the access
// bank, the same on every PIC18.
constexpr std::uint32_t kTablat = 0xF5;
constexpr std::array<std::uint32_t, 3> kTablePointer = {0xF6, 0xF7, 0xF8};  // TBLPTRL, TBLPTRH, TBLPTRU
constexpr std::uint32_t kPostinc0 = 0xEE;
// The longest start-up read, in instructions.
constexpr std::size_t kLongestStartUp = 256;
// C18's table of initialised data: a count of records, then each record's
// source, RAM address and length, four bytes each.
constexpr std::uint32_t kC18RecordBytes = 12;
constexpr std::uint32_t kMostC18Records = 256;
// Rows of initialised values note the RAM of at most this many bytes each.
constexpr std::uint32_t kValuesPerRow = 16;

bool Is(const Instruction& instruction, std::string_view mnemonic) { return instruction.Row().mnemonic == mnemonic; }

// Whether item `index` only passes the time: a NOP, or a word that runs as one.
bool Idles(const Program& program, std::size_t index) {
  const ProgramItem& item = program.items[index];
  return Runs(item.Kind()) && item.instruction.FlowOf() == Flow::FallsThrough &&
         (Is(item.instruction, "NOP") || item.decoding == Decoding::NoInstruction);
}

// The access-bank register offset that `operand` names, if it is one.
std::optional<std::uint32_t> AccessRegister(const Program& program, const Instruction& instruction) {
  const std::optional<std::int32_t> file = instruction.ValueOf(OperandKind::File);
  if (!file || instruction.ValueOf(OperandKind::Access) != 0) return std::nullopt;
  const std::optional<std::uint32_t> address = program.part.FileAddress(static_cast<std::uint32_t>(*file), 0);
  if (!address || !program.part.IsAccessRegister(*address)) return std::nullopt;
  return static_cast<std::uint32_t>(*file);
}

// Whether MOVFF (or MOVFFL) operand `index` of `instruction` names access register `offset`.
bool MovesRegister(const Program& program, const Instruction& instruction, std::size_t index, std::uint32_t offset) {
  if (!Is(instruction, "MOVFF") && !Is(instruction, "MOVFFL")) return false;
  const auto address = static_cast<std::uint32_t>(instruction.OperandAt(index).value);
  return program.part.IsAccessRegister(address) && (address & 0xFF) == offset;
}

// What the start-up sets before a copy loop, read as it runs straight on.
struct StartUpState {
  std::optional<std::uint32_t> w;
  std::array<std::optional<std::uint32_t>, 3> tablePointer;
  std::array<std::optional<std::uint32_t>, 3> fsr;

  std::optional<std::uint32_t> TablePointer() const {
    if (!tablePointer[0] || !tablePointer[1] || !tablePointer[2]) return std::nullopt;
    return *tablePointer[0] | *tablePointer[1] << 8 | *tablePointer[2] << 16;
  }
  void Run(const Program& program, const Instruction& instruction) {
    const std::optional<std::uint32_t> reg = AccessRegister(program, instruction);
    const auto pointerByte = [&]() -> std::optional<std::size_t> {
      const auto at = reg ? std::ranges::find(kTablePointer, *reg) : kTablePointer.end();
      if (at == kTablePointer.end()) return std::nullopt;
      return static_cast<std::size_t>(at - kTablePointer.begin());
    };
    if (Is(instruction, "MOVLW")) {
      w = static_cast<std::uint32_t>(*instruction.ValueOf(OperandKind::Literal));
    } else if (Is(instruction, "MOVWF") && pointerByte()) {
      tablePointer[*pointerByte()] = w;
    } else if (Is(instruction, "CLRF") && pointerByte()) {
      tablePointer[*pointerByte()] = 0;
    } else if (const std::optional<std::int32_t> fsrNumber = instruction.ValueOf(OperandKind::Fsr);
               fsrNumber && *fsrNumber < 3 && instruction.ValueOf(OperandKind::AddressLiteral)) {
      fsr[static_cast<std::size_t>(*fsrNumber)] =
          static_cast<std::uint32_t>(*instruction.ValueOf(OperandKind::AddressLiteral));
    }
  }
};

// Bytes that the start-up copies from program memory into RAM.
struct Copy {
  ByteAddress from;
  std::uint32_t ram;
  std::uint32_t length;
};

std::string RamText(std::uint32_t first, std::uint32_t length) {
  std::string text = "RAM " + HexText(static_cast<std::int32_t>(first), 3) + "h";
  if (length > 1) text += "-" + HexText(static_cast<std::int32_t>(first + length - 1), 3) + "h";
  return text;
}

class StartUpReader {
 public:
  explicit StartUpReader(Program& program) : program_(program) {}

  void Read() {
    const auto reset = std::ranges::find(program_.vectors, Vector::Reset, &VectorEntry::vector);
    if (reset == program_.vectors.end()) return;
    const std::optional<std::size_t> vector = program_.IndexAt(reset->address.Value());
    if (!vector) return;
    std::size_t hops = 0;
    const std::optional<std::size_t> start = AfterTheJumps(*vector, hops);
    if (!start) return;
    if (ReadXc8(*start)) return;
    ReadC18(*vector, *start, hops);
  }

 private:
  // Where the reset vector's jumps lead, NOPs passed over, and how many it took.
  std::optional<std::size_t> AfterTheJumps(std::size_t index, std::size_t& hops) {
    for (std::size_t step = 0; step < kLongestStartUp; ++step) {
      const ProgramItem& item = program_.items[index];
      if (!Runs(item.Kind())) return std::nullopt;
      if (Idles(program_, index)) {
        if (index + 1 >= program_.items.size() || !item.FollowedBy(program_.items[index + 1])) return std::nullopt;
        ++index;
        continue;
      }
      if (item.instruction.FlowOf() != Flow::Jumps) return index;
      const std::optional<std::size_t> target = program_.IndexAt(*item.instruction.Target());
      if (!target || ++hops > 4) return std::nullopt;
      index = *target;
    }
    return std::nullopt;
  }

  // XC8's start-up runs straight on, through the loops that copy and clear
  // RAM, to TBLPTRU cleared, MOVLB 0 and a jump to main.
  bool ReadXc8(std::size_t start) {
    StartUpState state;
    std::vector<Copy> copies;
    for (std::size_t i = start; i < program_.items.size() && i < start + kLongestStartUp; ++i) {
      const ProgramItem& item = program_.items[i];
      if (!Runs(item.Kind()) || (i > start && !program_.items[i - 1].FollowedBy(item))) return false;
      const Instruction& instruction = item.instruction;
      switch (instruction.FlowOf()) {
        case Flow::Jumps: {
          // Its end: the table pointer's upper byte cleared for the program's
          // reads of constants, bank 0 selected, and main.
          if (!Is(instruction, "GOTO") || i < start + 2) return false;
          const Instruction& bank = program_.items[i - 1].instruction;
          if (!Is(bank, "MOVLB") || bank.ValueOf(OperandKind::Literal) != 0) return false;
          const Instruction& upper = program_.items[i - 2].instruction;
          if ((!Is(upper, "MOVWF") && !Is(upper, "CLRF")) || AccessRegister(program_, upper) != kTablePointer[2]) {
            return false;
          }
          Name(start, kXc8StartUp);
          for (const Copy& copy : copies) MarkTheValues(copy);
          return true;
        }
        case Flow::Branches:
          if (*instruction.Target() > static_cast<std::int64_t>(item.Address().Value())) return false;
          break;
        case Flow::FallsThrough:
        case Flow::Skips: break;
        default: return false;
      }
      if (Is(instruction, "TBLRD*+") && i + 1 < program_.items.size() &&
          MovesRegister(program_, program_.items[i + 1].instruction, 0, kTablat) &&
          MovesRegister(program_, program_.items[i + 1].instruction, 1, kPostinc0) && state.TablePointer() &&
          state.fsr[0] && state.fsr[1]) {
        copies.push_back({ByteAddress(*state.TablePointer()), *state.fsr[0], *state.fsr[1]});
      }
      state.Run(program_, instruction);
    }
    return false;
  }

  // C18's start-up sets the software stack's pointers, calls what copies
  // and clears RAM, then calls __init and main for ever.
  void ReadC18(std::size_t vector, std::size_t start, std::size_t hops) {
    const auto setsStack = [&](std::size_t i, std::int32_t fsr) {
      return i < program_.items.size() && Runs(program_.items[i].Kind()) && Is(program_.items[i].instruction, "LFSR") &&
             program_.items[i].instruction.ValueOf(OperandKind::Fsr) == fsr;
    };
    if (!setsStack(start, 1) || !setsStack(start + 1, 2)) return;
    std::vector<std::size_t> calls;
    for (std::size_t i = start + 2; i < program_.items.size() && i < start + 32; ++i) {
      const ProgramItem& item = program_.items[i];
      if (!Runs(item.Kind())) return;
      const Flow flow = item.instruction.FlowOf();
      if (flow == Flow::Calls) {
        calls.push_back(i);
      } else if (flow == Flow::Jumps) {
        // The loop: back to the call of __init, then main's.
        const auto loop = std::ranges::find_if(calls, [&](std::size_t call) {
          return program_.items[call].Address().Value() == static_cast<std::uint32_t>(*item.instruction.Target());
        });
        if (loop == calls.end() || calls.end() - loop != 2) return;
        Found(vector, start, hops, std::vector<std::size_t>(calls.begin(), loop), *loop);
        return;
      } else if (flow != Flow::FallsThrough) {
        return;
      }
    }
  }

  void Found(std::size_t vector, std::size_t start, std::size_t hops, const std::vector<std::size_t>& before,
             std::size_t initCall) {
    Name(start, kC18StartUp);
    if (hops == 1 && !Idles(program_, vector)) Name(vector, kC18Entry);
    const std::optional<std::size_t> init = program_.IndexAt(*program_.items[initCall].instruction.Target());
    if (init && Runs(program_.items[*init].Kind()) && Is(program_.items[*init].instruction, "RETURN")) {
      Name(*init, kC18Init);
    }
    for (const std::size_t call : before) {
      const std::optional<std::size_t> callee = program_.IndexAt(*program_.items[call].instruction.Target());
      const std::optional<std::string> shape = callee ? RoutineShape(program_, *callee) : std::nullopt;
      if (!shape) continue;
      for (const RuntimeSignature& signature : RuntimeSignatures()) {
        if (signature.readsInitTable && ShapeMatches(signature.shape, *shape)) ReadC18Table(*callee);
      }
    }
  }

  // The records of C18's table, whose address _do_cinit loads into the table pointer first.
  void ReadC18Table(std::size_t doCinit) {
    StartUpState state;
    for (std::size_t i = doCinit; i < program_.items.size() && !Is(program_.items[i].instruction, "TBLRD*+"); ++i) {
      state.Run(program_, program_.items[i].instruction);
    }
    if (!state.TablePointer()) return;
    const ByteAddress table(*state.TablePointer());
    const std::optional<std::uint32_t> count = Number(table, 2);
    if (!count || *count > kMostC18Records) return;
    std::vector<Copy> copies;
    for (std::uint32_t record = 0; record < *count; ++record) {
      const ByteAddress at = table + 2 + record * kC18RecordBytes;
      const std::optional<std::uint32_t> from = Number(at, 4), ram = Number(at + 4, 4), length = Number(at + 8, 4);
      if (!from || !ram || !length || *ram + *length > program_.part.DataEnd()) return;
      copies.push_back({ByteAddress(*from), *ram, *length});
    }
    const std::uint32_t tableEnd = 2 + *count * kC18RecordBytes;
    if (!MarkData(table, tableEnd)) return;
    program_.LabelData(table);
    Note(table, "the start-up's table of initialised data: " + std::to_string(*count) +
                    " records, each the address of its values, their RAM and their length, in four bytes each");
    for (std::uint32_t record = 0; record < copies.size(); ++record) {
      const Copy& copy = copies[record];
      const bool marked = MarkTheValues(copy);
      std::string note = "record " + std::to_string(record + 1) + ": " + std::to_string(copy.length) +
                         (copy.length == 1 ? " byte" : " bytes");
      if (copy.length != 0) {
        note += " from ";
        note += marked ? "T_" + HexText(static_cast<std::int32_t>(copy.from.Value()), 4)
                       : HexText(static_cast<std::int32_t>(copy.from.Value()), 6) + "h";
        note += " to " + RamText(copy.ram, copy.length);
      }
      Note(table + 2 + record * kC18RecordBytes, std::move(note));
    }
  }

  // The little-endian number of `size` bytes at `address`, where the image holds them all.
  std::optional<std::uint32_t> Number(ByteAddress address, std::uint32_t size) const {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < size; ++i) {
      const ByteAddress byte = address + i;
      const ProgramItem* item = program_.ItemHolding(WordAddressOf(byte));
      if (!item || IsPartial(item->decoding)) return std::nullopt;
      const std::uint16_t word = item->instruction.Word(WordAddressOf(byte) - item->Address());
      value |= static_cast<std::uint32_t>(StartsWord(byte) ? word & 0xFF : word >> 8) << (8 * i);
    }
    return value;
  }

  // The values of `copy`, a row per 16 bytes of RAM, each noting its RAM.
  bool MarkTheValues(const Copy& copy) {
    if (copy.length == 0 || !MarkData(copy.from, copy.length)) return false;
    program_.LabelData(copy.from);
    for (std::uint32_t done = 0; done < copy.length; done += kValuesPerRow) {
      const std::uint32_t row = std::min(kValuesPerRow, copy.length - done);
      Note(copy.from + done,
           "initial value" + std::string(copy.length > 1 ? "s" : "") + " of " + RamText(copy.ram + done, row));
    }
    return true;
  }

  // Reads `length` bytes from `first` on as initialised data, unless code runs there.
  bool MarkData(ByteAddress first, std::uint32_t length) {
    const WordAddress end = WordAddressOf(first + length - 1) + 1;
    std::vector<ProgramItem*> marked;
    for (WordAddress word = WordAddressOf(first); word < end; word = word + 1) {
      const ProgramItem* held = program_.ItemHolding(word);
      ProgramItem* item = held ? &program_.items[static_cast<std::size_t>(held - program_.items.data())] : nullptr;
      if (!item || item->IsCode() || (item->data && item->data != DataKind::Initialised)) return false;
      if (marked.empty() || marked.back() != item) marked.push_back(item);
    }
    for (ProgramItem* item : marked) {
      if (!IsPartial(item->decoding)) item->data = DataKind::Initialised;
    }
    return true;
  }

  void Note(ByteAddress at, std::string text) {
    const auto place = std::ranges::upper_bound(program_.dataNotes, at, {}, &DataNote::at);
    program_.dataNotes.insert(place, {at, std::move(text)});
  }

  void Name(std::size_t index, const RuntimeFacts& facts) {
    program_.toolchain = facts.toolchain;
    program_.NameRuntimeRoutine(program_.items[index].Address(), facts);
  }

  Program& program_;
};

}  // namespace

void ReadTheStartUp(Program& program) { StartUpReader(program).Read(); }

void NameTheRuntime(Program& program, std::span<const RuntimeSignature> signatures) {
  // Shaping every routine whole would cost more than the rest of the
  // analysis: a routine is shaped only as far as the longest signature
  // that starts as it does, with room for the instructions that only steer.
  struct Start {
    std::string_view first;  // the signature's first instruction
    std::size_t instructions;
  };
  std::vector<Start> starts;
  for (const RuntimeSignature& signature : signatures) {
    starts.push_back({signature.shape.substr(0, signature.shape.find(';')),
                      static_cast<std::size_t>(std::ranges::count(signature.shape, ';')) + 1});
  }
  const auto longest = [&](const std::optional<std::string>& first) {
    std::size_t most = 0;
    for (const Start& start : starts) {
      if (!first || ShapeMatches(start.first, *first)) most = std::max(most, start.instructions);
    }
    return 3 * most;
  };
  // Each signature's matches, by the items where they start.
  std::vector<std::vector<std::size_t>> matches(signatures.size());
  for (std::size_t i = 0; i < program.items.size(); ++i) {
    const ProgramItem& item = program.items[i];
    if (!Runs(item.Kind()) || !(item.entry || (item.probable && item.startsRun))) continue;
    if (program.RuntimeAt(item.Address())) continue;
    // Routines start where they stand lowest: with the first instruction of their shape, unless it steers.
    const std::size_t most = longest(
        OnlySteers(item.instruction) ? std::nullopt : std::optional(InstructionShape(program.part, item.instruction)));
    if (most == 0) continue;
    const std::optional<std::string> shape = RoutineShape(program, i, most);
    if (!shape) continue;
    std::optional<std::size_t> found;
    std::size_t count = 0;
    for (std::size_t s = 0; s < signatures.size(); ++s) {
      if (ShapeMatches(signatures[s].shape, *shape)) {
        found = s;
        ++count;
      }
    }
    if (count == 1) matches[*found].push_back(i);
  }
  for (std::size_t s = 0; s < matches.size(); ++s) {
    if (matches[s].size() != 1) continue;
    program.NameRuntimeRoutine(program.items[matches[s].front()].Address(), signatures[s].facts);
  }
}

}  // namespace p18dis
