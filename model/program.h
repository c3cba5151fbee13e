// The program model: the program memory of an image analysed once, in
// address order, for every output form to write from: each stretch an
// instruction or data (and why), the labels with the addresses that refer
// to them, and the symbols its instructions use.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "decoder/instruction.h"
#include "decoder/operand_symbols.h"
#include "hex/memory_image.h"
#include "parts/part.h"

namespace p18dis {

// Program memory ends here: byte addresses from 200000h on hold the ID
// locations, the configuration and the rest.
inline constexpr std::uint32_t kProgramMemoryEnd = 0x200000;
// Word addresses of program memory run below this.
inline constexpr std::uint32_t kProgramWords = kProgramMemoryEnd / 2;

// A set of word addresses of program memory, a bit each: asked of nearly
// every item, so kept plain.
class WordSet {
 public:
  WordSet() : bits_(kProgramWords / 64) {}

  bool Contains(std::uint32_t word) const { return (bits_[word / 64] >> (word % 64) & 1) != 0; }
  void Insert(std::uint32_t word) { bits_[word / 64] |= std::uint64_t{1} << (word % 64); }
  void Clear() { std::fill(bits_.begin(), bits_.end(), 0); }

 private:
  std::vector<std::uint64_t> bits_;
};

// Why a stretch of program memory is data rather than an instruction.
enum class DataReason : std::uint8_t {
  NoInstruction,       // the word encodes none: the comment of its row says which
  OnlyLowByte,         // the image defines the word's low byte alone
  OnlyHighByte,        // the image defines the word's high byte alone
  NoSecondWord,        // the first word of a two-word instruction, before a word that cannot be its second
  Incomplete,          // the first word of a two-word instruction whose second the image lacks
  RefusedDestination,  // MOVFF to PCL, TOSL, TOSH or TOSU, which gpasm refuses
  StrayBits,           // LFSR with bits set that gpasm writes as 0
  // Program memory that no flow from the vectors reaches, and that is plainly data:
  Text,    // printable characters, one to a byte or in UTF-16
  Erased,  // FFFFh, as erased memory reads
  Table,   // where a table pointer's address is loaded, up to code the flow reaches
};

struct ProgramItem {
  // The flags start clear, all in one store.
  ProgramItem(const Instruction& instruction, std::uint8_t size, std::optional<DataReason> reason)
      : instruction(instruction), size(size), dataReason(reason) {}

  // The words at the item's address, decoded; a byte the image lacks reads as FFh.
  Instruction instruction;
  // In words: 1, or 2 for a whole two-word instruction. Items are many, so
  // their flags share its byte; its bits are all taken, so that a new item
  // writes the byte in one store. Reading it first would fault each fresh
  // page of items in twice.
  std::uint8_t size : 3;
  // The program runs it, as far as the flow from the vectors tells; and
  // calls it, or starts there from a vector.
  bool reached : 1 = false;
  bool entry : 1 = false;
  // An entry of a table of jumps or returns, which reads as one run.
  bool tableEntry : 1 = false;
  // It starts or ends a run of code, as a reader takes runs (see runs.h).
  bool startsRun : 1 = false;
  bool endsRun : 1 = false;
  std::optional<DataReason> dataReason;  // none for an instruction

  std::uint32_t Address() const { return static_cast<std::uint32_t>(instruction.Address()); }
  bool IsInstruction() const { return !dataReason; }
  // Whether `next` stands right after this item, with no gap between.
  bool FollowedBy(const ProgramItem& next) const { return Address() + size == next.Address(); }
};

// An instruction at `referrer` that branches, calls or jumps to `target`,
// where an item starts. Comments name the referrer by the label at or
// before it, `namedBy`.
struct Reference {
  std::uint32_t target;
  std::uint32_t referrer;
  std::uint32_t namedBy = 0;

  auto operator<=>(const Reference&) const = default;
};

// Which byte of an address a MOVLW loads into a table pointer.
enum class AddressByte : std::uint8_t { Upper, High, Low };

// A MOVLW at word address `item` that loads byte `byte` of the table at word address `table`.
struct AddressLoad {
  std::uint32_t item;
  std::uint32_t table;
  AddressByte byte;

  auto operator<=>(const AddressLoad&) const = default;
};

// The names the instructions use, each with its value: those of the part,
// but for any that would clash with another of the file's names. Found by
// address in one step, as every operand of the source asks.
class UsedSymbols {
 public:
  std::vector<const OperandSymbol*> operands;  // in the order of kOperandSymbols

  void NameRegister(std::uint32_t dataAddress, std::string_view name);
  void NameBit(std::uint32_t dataAddress, std::uint32_t bit, std::string_view name);

  std::optional<std::string_view> Register(std::uint32_t dataAddress) const {
    if (dataAddress >= registerNames_.size() || registerNames_[dataAddress].empty()) return std::nullopt;
    return registerNames_[dataAddress];
  }
  std::optional<std::string_view> Bit(std::uint32_t dataAddress, std::uint32_t bit) const {
    const std::size_t place = std::size_t{dataAddress} * kBitsPerRegister + bit;
    if (place >= bitNameAt_.size() || bitNameAt_[place] == kNoBitName) return std::nullopt;
    return bitNames_[bitNameAt_[place]];
  }
  // The registers named, by data address.
  std::map<std::uint32_t, std::string_view> Registers() const;
  // Each bit name once, with its number.
  std::map<std::string_view, std::uint32_t> BitNumbers() const;

  static constexpr std::uint32_t kDataAddresses = 0x1000;
  static constexpr std::uint32_t kBitsPerRegister = 8;

 private:
  std::vector<std::string_view> registerNames_ = std::vector<std::string_view>(kDataAddresses);
  // Bits named are few beside the bits there are: each place holds the index of its name.
  static constexpr std::uint16_t kNoBitName = 0xFFFF;
  std::vector<std::uint16_t> bitNameAt_ = std::vector<std::uint16_t>(kDataAddresses * kBitsPerRegister, kNoBitName);
  std::vector<std::string_view> bitNames_;
};

struct Program {
  std::vector<ProgramItem> items;     // in address order
  std::vector<Reference> references;  // by target, then referrer
  UsedSymbols symbols;
  // By word address of program memory: a label stands there, as a
  // reference's target, a routine's entry, or the start of a run of code
  // that comments name referrers by.
  WordSet labelled;
  WordSet dataLabelled;                   // the start of a table whose address is loaded
  std::vector<AddressLoad> addressLoads;  // by item

  // Whether a label stands at word address `target`.
  bool Labelled(std::int64_t target) const { return Holds(labelled, target); }
  bool DataLabelled(std::int64_t target) const { return Holds(dataLabelled, target); }

 private:
  static bool Holds(const WordSet& set, std::int64_t target) {
    return target >= 0 && target < kProgramWords && set.Contains(static_cast<std::uint32_t>(target));
  }
};

// Analyses the program memory of `image`, but for the part's configuration
// where the part keeps it there.
Program Analyse(const MemoryImage& image, const Part& part);

}  // namespace p18dis
