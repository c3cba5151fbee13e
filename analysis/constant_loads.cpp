#include "analysis/constant_loads.h"

#include <algorithm>
#include <array>
#include <optional>

#include "analysis/constant_rows.h"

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
// Writing these pushes onto a software stack: POSTINC0, POSTINC1, POSTINC2.
constexpr std::array<std::uint32_t, 3> kPushes = {0xFEE, 0xFE6, 0xFDE};

// The instructions whose effect on W and the registers matters, by their encodings.
const OpcodeRow& kAddlw = FindOpcode(0x0F00);
const OpcodeRow& kAddwf = FindOpcode(0x2400);
const OpcodeRow& kAddwfc = FindOpcode(0x2000);
const OpcodeRow& kPush = FindOpcode(0x0005);

bool ReadsTable(const Instruction& instruction) {
  const std::uint16_t word = instruction.Word(0);
  return word >= 0x0008 && word <= 0x000B;  // TBLRD*, TBLRD*+, TBLRD*-, TBLRD+*
}

// A byte known to straight-line code, and the MOVLW that loaded it, if one
// did; `indexed` when an unknown index has been added to it.
struct Known {
  std::uint8_t value;
  std::optional<WordAddress> movlw;
  bool indexed = false;
};

// A constant stored into RAM, or pushed, by straight-line code.
struct Stored {
  std::uint32_t place;  // the data address, or a push's register
  bool push;
  Known value;
};

class Reader {
 public:
  explicit Reader(const WordSet& targets) : targets_(targets) {}

  void Read(const std::vector<ProgramItem>& items) {
    const ProgramItem* previous = nullptr;
    for (const ProgramItem& item : items) {
      if (!item.IsCode()) {
        if (previous) Forget();
        previous = nullptr;
        continue;
      }
      if (!previous || !previous->FollowedBy(item) || !previous->DecodesAsInstruction() ||
          previous->instruction.FlowOf() != Flow::FallsThrough || targets_.Contains(item.Address())) {
        Forget();
      }
      if (item.DecodesAsInstruction()) Step(item.instruction);
      previous = &item;
    }
    Forget();
  }

  ConstantLoads loads;

 private:
  // Straight-line code ends: what it loaded is read, and forgotten.
  void Forget() {
    RecordTable();
    RecordPointers();
    w_.reset();
    registers_.fill(std::nullopt);
    afterPush_ = false;
    stored_.clear();
  }

  std::optional<Known>& Register(std::uint32_t address) { return registers_[address - kFirstTracked]; }

  void Step(const Instruction& instruction) {
    const OpcodeRow& row = instruction.Row();
    const WordAddress address = instruction.Address();
    if (&row == &kMovlw) {
      w_ = Known{static_cast<std::uint8_t>(*instruction.ValueOf(OperandKind::Literal)), address};
      return;
    }
    if (&row == &kAddlw) {
      const auto literal = static_cast<std::uint8_t>(*instruction.ValueOf(OperandKind::Literal));
      // An unknown index plus a table's base; or a sum of constants, which no one MOVLW loaded.
      w_ = w_ ? Known{static_cast<std::uint8_t>(w_->value + literal), std::nullopt, w_->indexed}
              : Known{literal, address, true};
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
    if (ReadsTable(instruction)) RecordTable();
    const std::optional<std::uint32_t> written = RegisterWritten(instruction, kSmallestAccessSplit);
    const bool adds = &row == &kAddwf || &row == &kAddwfc;
    if (written && *written >= kFirstTracked && *written <= kTosu) {
      Write(*written, row, adds);
    } else if (&row == &kMovwf && w_) {
      Store(instruction, written);
    }
    if (WritesW(instruction, kSmallestAccessSplit)) {
      // The base of a table plus an index in the file register.
      w_ = adds && w_ ? std::optional(Known{w_->value, w_->movlw, true}) : std::nullopt;
    }
  }

  // A write of tracked register `written` by an instruction of `row`.
  void Write(std::uint32_t written, const OpcodeRow& row, bool adds) {
    std::optional<Known>& target = Register(written);
    if (written == kPcl) {
      if (w_ && &row == &kMovwf) Jump(*w_);
      return;
    }
    if (written == kTblptrl || written == kTblptrh || written == kTblptru) tableWritten_ = true;
    if (&row == &kMovwf) {
      target = w_;
    } else if (&row == &kClrf) {
      target = Known{0, std::nullopt};
    } else if (adds && target) {
      target->indexed = true;  // the carry of an index added to the low byte
    } else {
      target.reset();
    }
  }

  // A MOVWF of a known W into RAM or onto a software stack; `written` is
  // its data address through the access bank.
  void Store(const Instruction& instruction, std::optional<std::uint32_t> written) {
    if (!written) {
      // A banked operand's bank is not known here: its file address tells the byte's neighbours.
      stored_.push_back({0x10000 | static_cast<std::uint32_t>(*instruction.ValueOf(OperandKind::File)), false, *w_});
      return;
    }
    const bool push = std::ranges::find(kPushes, *written) != kPushes.end();
    if (push || *written < 0xF00) stored_.push_back({*written, push, *w_});
  }

  // The word that the bytes `upper`, `high` and `low` of a byte address
  // make, when the high and low bytes are known and it is even; an upper
  // byte not known reads as 0.
  static std::optional<WordAddress> WordOf(const std::optional<Known>& upper, const std::optional<Known>& high,
                                           const std::optional<Known>& low) {
    if (!high || !low) return std::nullopt;
    const ByteAddress byte((upper ? upper->value : 0u) << 16 | high->value << 8 | low->value);
    if (!StartsWord(byte)) return std::nullopt;
    return WordAddressOf(byte);
  }

  // A write of `low` to PCL jumps to PCLATU:PCLATH:low.
  void Jump(const Known& low) {
    if (const auto target = WordOf(Register(kPclatu), Register(kPclath), low)) {
      loads.codeTargets.push_back(*target);
    }
  }

  // The address of a table in the table pointer, once the code reads
  // through it or goes elsewhere: its high and low bytes known, its upper
  // byte known or 0.
  void RecordTable() {
    if (!tableWritten_) return;
    tableWritten_ = false;
    if (const auto table = AddressOf({Register(kTblptrl), Register(kTblptrh), Register(kTblptru)})) {
      loads.tables.push_back(*table);
    }
  }

  // Two or three constants stored at neighbouring addresses, or pushed one
  // after another, low byte first: the address of something.
  void RecordPointers() {
    for (std::size_t low = 0; low < stored_.size(); ++low) {
      const Stored* high = Neighbour(low, 1);
      if (!high) continue;
      const Stored* upper = Neighbour(low, 2);
      if (const auto pointer =
              AddressOf({stored_[low].value, high->value, upper ? std::optional(upper->value) : std::nullopt})) {
        loads.pointers.push_back(*pointer);
      }
    }
  }

  // The store `distance` bytes above store `low`: at the next address, or the next push.
  const Stored* Neighbour(std::size_t low, std::uint32_t distance) const {
    const Stored& from = stored_[low];
    if (from.push) {
      const std::size_t at = low + distance;
      return at < stored_.size() && stored_[at].push && stored_[at].place == from.place ? &stored_[at] : nullptr;
    }
    for (const Stored& other : stored_) {
      if (!other.push && other.place == from.place + distance) return &other;
    }
    return nullptr;
  }

  // The byte address that low, high and upper bytes make, with the MOVLWs that loaded them.
  static std::optional<LoadedAddress> AddressOf(const std::array<std::optional<Known>, 3>& bytes) {
    const auto& [low, high, upper] = bytes;
    if (!high || !low) return std::nullopt;
    LoadedAddress loaded{ByteAddress((upper ? upper->value : 0u) << 16 | high->value << 8 | low->value), {}};
    if (loaded.address >= kProgramMemoryEnd) return std::nullopt;
    constexpr std::array kBytes = {AddressByte::Low, AddressByte::High, AddressByte::Upper};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] && bytes[i]->movlw) loaded.loads.push_back({*bytes[i]->movlw, loaded.address, kBytes[i]});
      if (bytes[i] && bytes[i]->indexed) loaded.indexed = true;
    }
    return loaded;
  }

  const WordSet& targets_;
  std::optional<Known> w_;
  std::array<std::optional<Known>, kTosu - kFirstTracked + 1> registers_;
  bool afterPush_ = false;
  bool tableWritten_ = false;  // since the table pointer's address was last recorded
  std::vector<Stored> stored_;
};

}  // namespace

ConstantLoads ReadConstantLoads(const std::vector<ProgramItem>& items, const WordSet& targets) {
  Reader reader(targets);
  reader.Read(items);
  return std::move(reader.loads);
}

}  // namespace p18dis
