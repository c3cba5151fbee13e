// The program model: a memory image analysed once, for every output form to
// write from without reading the image again. Program memory as items in
// address order, each an instruction or data (and why), the labels with the
// addresses that refer to them, the symbols its instructions use; and the
// rest of the image: its part, vectors, configuration, the bytes beyond
// program memory and what the records wrote twice.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/address.h"
#include "decoder/instruction.h"
#include "hex/memory_image.h"
#include "model/notes.h"
#include "model/runtime_routine.h"
#include "model/used_symbols.h"
#include "model/word_set.h"
#include "parts/memory_regions.h"
#include "parts/part.h"

namespace p18dis {

// What the sweep found the words at an item's address to be: an
// instruction that gpasm writes back as these words, or why they are not.
enum class Decoding : std::uint8_t {
  Instruction,
  NoInstruction,       // the word encodes none: the comment of its row says which
  OnlyLowByte,         // the image defines the word's low byte alone
  OnlyHighByte,        // the image defines the word's high byte alone
  NoSecondWord,        // the first word of a two-word instruction, before a word that cannot be its second
  Incomplete,          // the first word of a two-word instruction whose second the image lacks
  RefusedDestination,  // MOVFF to PCL, TOSL, TOSH or TOSU, which gpasm refuses
  StrayBits,           // LFSR with bits set that gpasm writes as 0
  BeyondGpasm,         // an instruction of the newer cores or the extended set, which gpasm 1.4 cannot write
};

// Whether the CPU runs words so decoded, though gpasm cannot write them as
// the instruction it runs: they are written as words, the instruction in
// the comment. A word that encodes no instruction runs as it can,
// F000h..FFFFh as a NOP.
constexpr bool RunsAsWords(Decoding decoding) {
  return decoding == Decoding::NoInstruction || decoding == Decoding::RefusedDestination ||
         decoding == Decoding::StrayBits || decoding == Decoding::BeyondGpasm;
}

// Whether the image holds only one byte of the word.
constexpr bool IsPartial(Decoding decoding) {
  return decoding == Decoding::OnlyLowByte || decoding == Decoding::OnlyHighByte;
}

// What program memory that no code runs is read as.
enum class DataKind : std::uint8_t {
  Text,         // printable characters, one to a byte
  Utf16Text,    // printable characters, each with a zero byte after it
  Erased,       // FFFFh, as erased memory reads
  Descriptor,   // USB descriptors
  Addresses,    // a table of routines' addresses, a word each
  VectorTable,  // the interrupt controller's table: each word a handler's address shifted right by 2
  Initialised,  // the start-up's table of initialised data, and the values it copies into RAM
  Constant,     // any other data: tables, fonts, the compiler's constants
};

// What an item is, once the analysis has decided: decided here alone, and
// asked by every writer and every pass that runs after the decision.
enum class ItemKind : std::uint8_t {
  Instruction,  // code, written as its instruction
  RunWords,     // code whose words gpasm cannot write as the instruction the CPU runs
  Data,         // read as data: rows of its kind
  LoneWords,    // words no code runs and no reader of data took: a word the image holds in part, or
                // the first of a two-word instruction without its second; written alone
};

// Whether the program runs an item of `kind`.
constexpr bool Runs(ItemKind kind) { return kind == ItemKind::Instruction || kind == ItemKind::RunWords; }

struct ProgramItem {
  // The flags start clear, all in one store.
  ProgramItem(const Instruction& instruction, std::uint8_t size, Decoding decoding)
      : instruction(instruction), size(size), decoding(decoding) {}

  // The words at the item's address, decoded; a byte the image lacks reads as FFh.
  Instruction instruction;
  // In words: 1, or 2 or 3 for a whole longer instruction. Items are many, so
  // their flags share its byte; its bits are all taken, so that a new item
  // writes the byte in one store. Reading it first would fault each fresh
  // page of items in twice.
  std::uint8_t size : 2;
  // The program runs it, as far as the flow from the vectors tells; or,
  // where no such flow reaches, it reads as code all the same.
  bool reached : 1 = false;
  bool probable : 1 = false;
  // Code calls it, starts there from a vector, or holds its address.
  bool entry : 1 = false;
  // An entry of a table of jumps or returns, which reads as one run.
  bool tableEntry : 1 = false;
  // It starts or ends a run of code, as a reader takes runs (see runs.h).
  bool startsRun : 1 = false;
  bool endsRun : 1 = false;
  Decoding decoding;             // by the sweep
  std::optional<DataKind> data;  // by the readers of data, where no code runs

  WordAddress Address() const { return instruction.Address(); }
  // The address of the word after it.
  WordAddress End() const { return Address() + size; }

  // Asked while the analysis decides:
  // Whether its words are an instruction the CPU runs, though gpasm may not
  // write them as one, and no reader took them for data.
  bool DecodesAsInstruction() const {
    return !data &&
           (decoding == Decoding::Instruction || (decoding != Decoding::NoInstruction && RunsAsWords(decoding)));
  }
  // Whether it is code: the flow from the vectors reaches it, or it reads as code.
  bool IsCode() const { return reached || probable; }
  // Whether the analysis has taken it for code or read it as data.
  bool Settled() const { return IsCode() || data; }

  ItemKind Kind() const {
    if (data) return ItemKind::Data;
    if (decoding == Decoding::Instruction) return ItemKind::Instruction;
    if (IsCode() && RunsAsWords(decoding)) return ItemKind::RunWords;
    return ItemKind::LoneWords;
  }
  // Whether `next` stands right after this item, with no gap between.
  bool FollowedBy(const ProgramItem& next) const { return End() == next.Address(); }
};

// A note names at most this many of those that refer to an item, the
// first by address, and counts the rest.
inline constexpr std::size_t kMostReferrersNamed = 8;

// An instruction at `referrer` that branches, calls or jumps to `target`,
// where an item starts, or a word of a table that holds its address.
// Comments name the referrer by the label at or before it, `namedBy`.
struct Reference {
  WordAddress target;
  WordAddress referrer;
  WordAddress namedBy;
  bool reached = true;        // the flow from the vectors reaches the referrer
  bool throughTable = false;  // the referrer is a table of routines' addresses, named by its data label

  auto operator<=>(const Reference&) const = default;
};

// A computed jump, a write to PCL, at item `jump`, and the entry of its
// table at item `entry` that it may go to.
struct ComputedJump {
  std::uint32_t jump;
  std::uint32_t entry;

  auto operator<=>(const ComputedJump&) const = default;
};

// Which byte of an address a MOVLW loads.
enum class AddressByte : std::uint8_t { Upper, High, Low };

// A MOVLW at `item` that loads byte `byte` of the address `target`, where
// data starts (or, at an odd address, the byte after its first).
struct AddressLoad {
  WordAddress item;
  ByteAddress target;
  AddressByte byte;

  auto operator<=>(const AddressLoad&) const = default;
};

// What data starts at a byte address, for the comment of its line.
struct DataNote {
  ByteAddress at;
  std::string text;
};

// The vectors of the reset and the two interrupts, and those of the
// vectored interrupt controller's table, each by its number.
enum class Vector : std::uint8_t { Reset, HighPriority, LowPriority, Numbered };

struct VectorEntry {
  WordAddress address;
  Vector vector;
  std::uint32_t number = 0;  // of a Numbered vector
  // The entry points into the table itself, whose words from there run as
  // instructions on into `address`, as a compiler's default handler may.
  bool throughTable = false;
};

// The vectored interrupt controller's table, where the part has one and
// the configuration turns it on (MVECEN).
struct VectorTable {
  ByteAddress base;                // IVTBASE
  std::uint32_t entries = 0;       // the words read as its entries
  bool set = false;                // the start-up code writes IVTBASE; else the default
  std::vector<WordAddress> setBy;  // the items that write its low byte, where the code sets it
};

// The configuration bytes the image holds, over the part's whole range,
// and whether the part's CONFIG settings give every one of them back.
struct Configuration {
  ByteAddress first;  // the part's range
  ByteAddress last;
  std::vector<std::optional<std::uint8_t>> bytes;  // from `first` on
  bool asSettings = false;

  std::optional<std::uint8_t> At(ByteAddress address) const {
    if (address < first || address > last) return std::nullopt;
    return bytes[address - first];
  }
  bool Defined() const {
    for (const auto& byte : bytes) {
      if (byte) return true;
    }
    return false;
  }
};

// Bytes in a row that the image defines beyond program memory, all in one region.
struct ByteRun {
  const MemoryRegion* region;
  ByteAddress first;
  std::vector<std::uint8_t> bytes;

  ByteAddress Last() const { return first + static_cast<std::uint32_t>(bytes.size()) - 1; }
};

struct Program {
  explicit Program(Part part) : part(std::move(part)) {}

  Part part;  // the part it is analysed for
  // The reader's notes that hold for the image: its names replace the
  // labels at their addresses, its comments stand on their lines.
  Notes notes;
  const std::string* NameAt(ByteAddress address) const {
    const NameNote* name = notes.NameAt(address);
    return name ? &name->name : nullptr;
  }

  std::vector<ProgramItem> items;  // in address order
  // By 256 words from the first item's address on: the index of the first
  // item at or after the page's start, so that finding an item reads a page.
  std::vector<std::uint32_t> firstItemOfPage;
  static constexpr std::uint32_t kPageWords = 256;
  std::vector<Reference> references;        // by target, then referrer
  std::vector<ComputedJump> computedJumps;  // by jump, then entry
  UsedSymbols symbols;
  // The words the items span, which the sets of words below cover.
  WordSet NewWordSet() const {
    return items.empty() ? WordSet() : WordSet(items.front().Address(), items.back().End());
  }
  // A label stands there, as a reference's target, a routine's entry, or
  // the start of a run of code that comments name referrers by.
  WordSet labelled;
  WordSet dataLabelled;                   // the start of data whose address the code loads
  WordSet oddDataLabelled;                // the same, at the word's second byte
  std::vector<ByteAddress> heldByTables;  // sorted: the data whose address a table of addresses holds
  std::vector<AddressLoad> addressLoads;  // by item
  std::vector<DataNote> dataNotes;        // by address
  // The bank that BSR selects when each item runs (by item), where the
  // flow makes it certain; kUnknownBank elsewhere.
  std::vector<std::uint8_t> banks;
  static constexpr std::uint8_t kUnknownBank = 0xFF;
  std::vector<VectorEntry> vectors;  // in the order found
  // The compiler's runtime routines, by address, and the compiler whose
  // start-up the image holds, if the analysis knows it.
  std::vector<RuntimeRoutine> runtimeRoutines;
  const Toolchain* toolchain = nullptr;
  void NameRuntimeRoutine(WordAddress address, const RuntimeFacts& facts) {
    const RuntimeRoutine routine{address, &facts};
    runtimeRoutines.insert(std::ranges::upper_bound(runtimeRoutines, routine), routine);
  }
  const RuntimeFacts* RuntimeAt(WordAddress address) const {
    const auto at = std::ranges::lower_bound(runtimeRoutines, address, {}, &RuntimeRoutine::address);
    return at != runtimeRoutines.end() && at->address == address ? at->facts : nullptr;
  }
  std::optional<VectorTable> vectorTable;

  // The configuration turns the extended instruction set on (XINST).
  bool extendedInstructions = false;
  // What the items are decoded as: the part's core, with the extended set where XINST is on.
  InstructionSet Instructions() const { return part.Instructions(extendedInstructions); }
  Configuration configuration;
  // Beyond program memory, in address order, the configuration apart; it
  // stands before run `configurationPlace` (runs.size() after them all).
  std::vector<ByteRun> otherBytes;
  std::size_t configurationPlace = 0;
  // The byte addresses that more than one record wrote, merged.
  std::vector<AddressRange> overlaps;

  bool Labelled(WordAddress word) const { return labelled.Contains(word); }
  std::optional<std::uint32_t> BankOf(std::size_t item) const {
    if (item >= banks.size() || banks[item] == kUnknownBank) return std::nullopt;
    return banks[item];
  }
  // The data address that file operand `file` with access bit `access` of
  // item `item` names, where it is certain: through the access bank, or in
  // the bank BSR selects there.
  std::optional<std::uint32_t> FileAddressAt(std::size_t item, std::uint32_t file, std::uint32_t access) const {
    if (access == 0) return part.FileAddress(file, access);
    const std::optional<std::uint32_t> bank = BankOf(item);
    if (!bank) return std::nullopt;
    return *bank << 8 | file;
  }
  bool DataLabelled(WordAddress word) const { return dataLabelled.Contains(word); }
  bool OddDataLabelled(WordAddress word) const { return oddDataLabelled.Contains(word); }
  // Where data whose address the code loads starts, at either byte of a word.
  void LabelData(ByteAddress address) {
    (StartsWord(address) ? dataLabelled : oddDataLabelled).Insert(WordAddressOf(address));
  }

  // The index of the item that starts at `start`, a word address that a
  // decoded target may put anywhere.
  std::optional<std::size_t> IndexAt(std::int64_t start) const;
  // The item whose words hold `word`, if one does.
  const ProgramItem* ItemHolding(WordAddress word) const;
  // Whether the image defines the first byte of `word`, in an item or in
  // the configuration that some parts keep at the top of program memory.
  bool Defines(WordAddress word) const;
};

}  // namespace p18dis
