#include "analysis/constant_loads.h"

#include <array>
#include <optional>

namespace p18dis {
namespace {

// The registers whose constants matter, by data address.
constexpr std::uint32_t kTblptrl = 0xFF6;
constexpr std::uint32_t kTblptrh = 0xFF7;
constexpr std::uint32_t kTblptru = 0xFF8;
constexpr std::uint32_t kPclath = 0xFFA;
constexpr std::uint32_t kPclatu = 0xFFB;
constexpr std::uint32_t kTosl = 0xFFD;
constexpr std::uint32_t kTosh = 0xFFE;
constexpr std::uint32_t kTosu = 0xFFF;
constexpr std::uint32_t kFirstTracked = kTblptrl;

// The instructions whose effect on W and the registers matters, by their encodings.
const OpcodeRow& kMovlw = FindOpcode(0x0E00);
const OpcodeRow& kMovwf = FindOpcode(0x6E00);
const OpcodeRow& kClrf = FindOpcode(0x6A00);
const OpcodeRow& kPush = FindOpcode(0x0005);
const OpcodeRow& kDaw = FindOpcode(0x0007);

// A byte known to straight-line code, and the MOVLW that loaded it, if one did.
struct Known {
  std::uint8_t value;
  std::optional<WordAddress> movlw;
};

class Reader {
 public:
  explicit Reader(const WordSet& targets) : targets_(targets) {}

  void Read(const std::vector<ProgramItem>& items) {
    const ProgramItem* previous = nullptr;
    for (const ProgramItem& item : items) {
      if (!item.reached) {
        previous = nullptr;
        continue;
      }
      if (!previous || !previous->FollowedBy(item) || !previous->IsInstruction() ||
          previous->instruction.FlowOf() != Flow::FallsThrough || targets_.Contains(item.Address())) {
        Forget();
      }
      if (item.IsInstruction()) Step(item.instruction);
      previous = &item;
    }
  }

  ConstantLoads loads;

 private:
  void Forget() {
    w_.reset();
    registers_.fill(std::nullopt);
    afterPush_ = false;
  }

  std::optional<Known>& Register(std::uint32_t address) { return registers_[address - kFirstTracked]; }

  void Step(const Instruction& instruction) {
    const OpcodeRow& row = instruction.Row();
    const WordAddress address(static_cast<std::uint32_t>(instruction.Address()));
    if (&row == &kMovlw) {
      w_ = Known{static_cast<std::uint8_t>(*instruction.ValueOf(OperandKind::Literal)), address};
      return;
    }
    if (&row == &kPush) {
      afterPush_ = true;
      Register(kTosl).reset();
      Register(kTosh).reset();
      Register(kTosu).reset();
      return;
    }
    if (instruction.FlowOf() == Flow::Returns && afterPush_) {
      // The return goes where the pushed address was changed to: a call through a pointer.
      if (const auto target = WordOf(Register(kTosu), Register(kTosh), Register(kTosl))) {
        loads.codeTargets.push_back(*target);
      }
      return;
    }
    const std::optional<std::uint32_t> written = RegisterWritten(instruction, kSmallestAccessSplit);
    if (written && *written >= kFirstTracked) {
      std::optional<Known> value;
      if (&row == &kMovwf && w_) value = Known{w_->value, w_->movlw};
      if (&row == &kClrf) value = Known{0, std::nullopt};
      if (*written == kPcl) {
        if (w_ && &row == &kMovwf) Jump(*w_);
      } else {
        Register(*written) = value;
      }
      if (*written == kTblptrl || *written == kTblptrh || *written == kTblptru) Table();
    }
    // W keeps its constant across instructions that write a register rather
    // than W, and across those without operands but DAW.
    const bool keepsW = row.writes == FileWrite::Always || (instruction.OperandCount() == 0 && &row != &kDaw);
    if (!keepsW) w_.reset();
  }

  // The word that the bytes `upper`, `high` and `low` of a byte address
  // make, when the high and low bytes are known and it is even; an upper
  // byte not known reads as 0.
  static std::optional<WordAddress> WordOf(const std::optional<Known>& upper, const std::optional<Known>& high,
                                           const std::optional<Known>& low) {
    if (!high || !low) return std::nullopt;
    const ByteAddress byte((upper ? upper->value : 0u) << 16 | high->value << 8 | low->value);
    if (byte.Value() % 2 != 0) return std::nullopt;
    return WordAddressOf(byte);
  }

  // A write of `low` to PCL jumps to PCLATU:PCLATH:low.
  void Jump(const Known& low) {
    if (const auto target = WordOf(Register(kPclatu), Register(kPclath), low)) {
      loads.codeTargets.push_back(*target);
    }
  }

  // Once all three bytes of the table pointer are known, its address is a table's.
  void Table() {
    const std::optional<Known>& upper = Register(kTblptru);
    const std::optional<Known>& high = Register(kTblptrh);
    const std::optional<Known>& low = Register(kTblptrl);
    const std::optional<WordAddress> table = upper ? WordOf(upper, high, low) : std::nullopt;
    if (!table || *table >= kProgramWordsEnd) return;
    loads.tables.push_back(*table);
    const std::array<std::pair<const std::optional<Known>*, AddressByte>, 3> bytes = {
        {{&upper, AddressByte::Upper}, {&high, AddressByte::High}, {&low, AddressByte::Low}}};
    for (const auto& [known, part] : bytes) {
      if ((*known)->movlw) loads.addressLoads.push_back({*(*known)->movlw, *table, part});
    }
  }

  const WordSet& targets_;
  std::optional<Known> w_;
  std::array<std::optional<Known>, kTosu - kFirstTracked + 1> registers_;
  bool afterPush_ = false;
};

}  // namespace

ConstantLoads ReadConstantLoads(const std::vector<ProgramItem>& items, const WordSet& targets) {
  Reader reader(targets);
  reader.Read(items);
  return std::move(reader.loads);
}

}  // namespace p18dis
