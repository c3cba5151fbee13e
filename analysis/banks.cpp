#include "analysis/banks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "analysis/constant_loads.h"
#include "analysis/constant_rows.h"
#include "analysis/flow.h"

namespace p18dis {
namespace {

constexpr std::uint32_t kBsr = 0xFE0;

// What the code knows of a register: nothing yet (no way in seen), a value, or that it varies.
class Known {
 public:
  static Known Unseen() { return Known(kUnseen); }
  static Known Varies() { return Known(kVaries); }
  static Known Value(std::uint32_t value) { return Known(static_cast<std::int16_t>(value)); }

  std::optional<std::uint32_t> Get() const {
    if (value_ < 0) return std::nullopt;
    return static_cast<std::uint32_t>(value_);
  }
  // What two ways in agree on.
  Known Meet(Known other) const {
    if (value_ == kUnseen) return other;
    if (other.value_ == kUnseen || other.value_ == value_) return *this;
    return Varies();
  }
  bool operator==(const Known&) const = default;

 private:
  static constexpr std::int16_t kUnseen = -2;
  static constexpr std::int16_t kVaries = -1;
  explicit Known(std::int16_t value) : value_(value) {}
  std::int16_t value_;
};

struct State {
  Known bank = Known::Unseen();
  Known w = Known::Unseen();

  State Meet(const State& other) const { return {bank.Meet(other.bank), w.Meet(other.w)}; }
  bool operator==(const State&) const = default;
};

const State kVaries{Known::Varies(), Known::Varies()};

class BankTracker {
 public:
  explicit BankTracker(Program& program)
      : program_(program),
        items_(program.items),
        before_(items_.size()),
        bankMask_((1u << program.part.BankBits()) - 1) {}

  void Track() {
    MarkTheWaysIn();
    for (std::size_t i = items_.size(); i-- > 0;) {
      if (items_[i].IsCode()) pending_.push_back(i);
    }
    while (!pending_.empty()) {
      const std::size_t index = pending_.back();
      pending_.pop_back();
      Pass(index);
    }
    program_.banks.assign(items_.size(), Program::kUnknownBank);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (const auto bank = before_[i].bank.Get(); bank && items_[i].IsCode()) {
        program_.banks[i] = static_cast<std::uint8_t>(*bank);
      }
    }
  }

 private:
  // Where the flow comes in from elsewhere, nothing is known: at an entry,
  // a vector, a table's entry, and code no other code runs into.
  void MarkTheWaysIn() {
    std::vector<bool> runInto(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (!Runs(items_[i].Kind())) continue;
      for (const Successor& next : SuccessorsOf(program_, i)) runInto[next.index] = true;
    }
    for (const ComputedJump& computed : program_.computedJumps) runInto[computed.entry] = true;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const ProgramItem& item = items_[i];
      if (item.IsCode() && (item.entry || !runInto[i])) before_[i] = kVaries;
    }
  }

  // Carries what is known before item `index` past it to where its flow goes.
  void Pass(std::size_t index) {
    const ProgramItem& item = items_[index];
    if (!Runs(item.Kind())) return;
    const State after = item.DecodesAsInstruction() ? After(item.instruction, before_[index]) : kVaries;
    for (const Successor& next : SuccessorsOf(program_, index)) {
      if (!items_[next.index].IsCode()) continue;
      // A call returns with whatever the routine left.
      const bool returns = item.instruction.FlowOf() == Flow::Calls && !next.entry;
      Meet(next.index, returns ? kVaries : after);
    }
    // A computed jump carries what it knows into each entry of its table.
    const auto jump = static_cast<std::uint32_t>(index);
    auto computed = std::ranges::lower_bound(program_.computedJumps, jump, {}, &ComputedJump::jump);
    for (; computed != program_.computedJumps.end() && computed->jump == jump; ++computed) Meet(computed->entry, after);
  }

  // What is known before item `index` once the flow comes in with `in` too.
  void Meet(std::size_t index, const State& in) {
    const State met = before_[index].Meet(in);
    if (met == before_[index]) return;
    before_[index] = met;
    pending_.push_back(index);
  }

  State After(const Instruction& instruction, State state) const {
    const OpcodeRow& row = instruction.Row();
    const auto literal = [&] { return static_cast<std::uint32_t>(*instruction.ValueOf(OperandKind::Literal)); };
    if (row.operands == Operands::BankLiteral) {
      state.bank = Known::Value(literal() & bankMask_);
      return state;
    }
    const std::optional<std::uint32_t> written = RegisterWritten(instruction, kSmallestAccessSplit);
    if (written == kBsr) {
      const std::optional<std::uint32_t> w = state.w.Get();
      state.bank = &row == &kClrf         ? Known::Value(0)
                   : &row == &kMovwf && w ? Known::Value(*w & bankMask_)
                                          : Known::Varies();
    }
    if (&row == &kMovlw) {
      state.w = Known::Value(literal());
    } else if (WritesW(instruction, kSmallestAccessSplit)) {
      state.w = Known::Varies();
    }
    return state;
  }

  Program& program_;
  std::vector<ProgramItem>& items_;
  std::vector<State> before_;  // by item: what is known when it runs
  std::uint32_t bankMask_;
  std::vector<std::size_t> pending_;
};

}  // namespace

void TrackTheBanks(Program& program) { BankTracker(program).Track(); }

}  // namespace p18dis
