#include "analysis/data_reading.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>

#include "analysis/stretches.h"
#include "model/text_bytes.h"

namespace p18dis {
namespace {

constexpr std::uint16_t kErasedWord = 0xFFFF;

// Marks the items that hold text among the bytes of a stretch: runs of
// characters one to a byte, and UTF-16 (a character, then a zero byte) from
// either byte of a word; a run takes the zero bytes that end it.
class TextFinder {
 public:
  TextFinder(std::vector<ProgramItem>& items, const StretchBytes& bytes) : items_(items), bytes_(bytes) {}

  void Find() {
    const std::span<const std::uint8_t> bytes = bytes_.Bytes();
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t end = at;
      while (end < bytes.size() && IsTextByte(bytes[end])) ++end;
      const std::size_t length = end - at;
      const std::size_t terminated = WithTerminator(end, 1);
      // A count byte, then as many characters: a string as Pascal keeps it.
      const bool plausible = length >= kShortestText || (length >= kShortestCountedText && ReadsAsWord(at, end));
      const bool counted = plausible && at > 0 && bytes[at - 1] == length;
      if (counted) {
        Mark(at - 1, end, DataKind::Text);
      } else if (length >= kShortestText || (plausible && terminated != end)) {
        Mark(at, terminated, DataKind::Text);
      }
      at = std::max(end, at + 1);
    }
    for (const std::size_t parity : {0u, 1u}) {
      for (std::size_t at = parity; at + 1 < bytes.size();) {
        std::size_t end = at;
        while (end + 1 < bytes.size() && IsTextByte(bytes[end]) && bytes[end + 1] == 0) end += 2;
        if ((end - at) / 2 >= kShortestText) Mark(at, WithTerminator(end, 2), DataKind::Utf16Text);
        at = std::max(end, at + 2);
      }
    }
  }

 private:
  // Whether the characters from `first` to `end`, too few to be text for
  // that alone, read as a word would: letters and digits, a letter among
  // them, and perhaps spaces and line ends ("NaN", "AT\r").
  bool ReadsAsWord(std::size_t first, std::size_t end) const {
    const std::span<const std::uint8_t> bytes = bytes_.Bytes();
    bool letter = false;
    for (std::size_t i = first; i < end; ++i) {
      const auto c = static_cast<char>(bytes[i]);
      letter = letter || std::isalpha(static_cast<unsigned char>(c));
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '\r' && c != '\n') return false;
    }
    return letter;
  }

  // The end of text that ends at `end`, with the zero character (of
  // `width` bytes) after it, if one follows.
  std::size_t WithTerminator(std::size_t end, std::size_t width) const {
    const std::span<const std::uint8_t> bytes = bytes_.Bytes();
    if (end + width > bytes.size()) return end;
    for (std::size_t i = end; i < end + width; ++i) {
      if (bytes[i] != 0) return end;
    }
    return end + width;
  }

  void Mark(std::size_t first, std::size_t end, DataKind kind) {
    for (std::size_t at = first; at < end; at += 2) MarkItem(bytes_.ItemOf(at), kind);
    MarkItem(bytes_.ItemOf(end - 1), kind);
  }

  // UTF-16 wins over text one to a byte; a word the image holds in part
  // stays as it is, alone with its reason.
  void MarkItem(std::size_t item, DataKind kind) {
    ProgramItem& marked = items_[item];
    if (marked.data != DataKind::Utf16Text && !IsPartial(marked.decoding)) marked.data = kind;
  }

  std::vector<ProgramItem>& items_;
  const StretchBytes& bytes_;
};

// The byte at `address`, where an item of data holds it.
std::optional<std::uint8_t> DataByte(const Program& program, ByteAddress address) {
  const WordAddress word = WordAddressOf(address);
  const ProgramItem* item = program.ItemHolding(word);
  if (!item || item->Kind() != ItemKind::Data) return std::nullopt;
  const std::uint16_t value = item->instruction.Word(word - item->Address());
  return static_cast<std::uint8_t>(StartsWord(address) ? value & 0xFF : value >> 8);
}

// Whether a string or a descriptor starts at `address`: what a pointer kept
// in RAM or passed on a stack points to. Any other constant stored so is as
// likely a number (a divisor, a count, an offset into a frame) as an address.
bool StartsTextOrDescriptor(const Program& program, ByteAddress address) {
  const auto noted = std::ranges::lower_bound(program.dataNotes, address, {}, &DataNote::at);
  if (noted != program.dataNotes.end() && noted->at == address) return true;
  const ProgramItem* item = program.ItemHolding(WordAddressOf(address));
  if (!item || (item->data != DataKind::Text && item->data != DataKind::Utf16Text)) return false;
  const std::optional<std::uint8_t> first = DataByte(program, address);
  if (!first || !IsTextByte(*first)) return false;
  if (address == ByteAddress(0)) return true;
  const std::optional<std::uint8_t> before = DataByte(program, address - 1);
  return !before || !IsTextByte(*before);
}

// The loads of the data's addresses that may be written with their labels:
// one address and byte to a MOVLW, by item.
std::vector<AddressLoad> LoadsOfLabelledData(std::vector<AddressLoad> loads) {
  std::sort(loads.begin(), loads.end());
  loads.erase(std::unique(loads.begin(), loads.end()), loads.end());
  // A MOVLW whose constant serves two addresses or two bytes keeps its number.
  std::vector<AddressLoad> kept;
  for (std::size_t i = 0; i < loads.size(); ++i) {
    const bool shared =
        (i > 0 && loads[i - 1].item == loads[i].item) || (i + 1 < loads.size() && loads[i + 1].item == loads[i].item);
    if (!shared) kept.push_back(loads[i]);
  }
  return kept;
}

}  // namespace

bool ReadsAsTable(const Program& program, ByteAddress address) {
  const ProgramItem* item = program.ItemHolding(WordAddressOf(address));
  return item && !item->IsCode() && item->data != DataKind::VectorTable;
}

void ReadTheData(Program& program) {
  std::vector<ProgramItem>& items = program.items;
  for (const Stretch& stretch : UnsettledStretches(items)) {
    const StretchBytes bytes(items, stretch);
    TextFinder(items, bytes).Find();
    for (std::size_t i = stretch.first; i < stretch.end; ++i) {
      ProgramItem& item = items[i];
      if (item.Settled()) continue;
      const bool erased =
          item.size == 1 && item.decoding == Decoding::NoInstruction && item.instruction.Word(0) == kErasedWord;
      // A byte the image lacks stays as the image has it, alone with its reason.
      if (!IsPartial(item.decoding)) item.data = erased ? DataKind::Erased : DataKind::Constant;
    }
  }
}

void LabelTheLoadedData(Program& program, const ConstantLoads& loads) {
  std::vector<AddressLoad> labelled;
  const auto label = [&](const LoadedAddress& loaded) {
    program.LabelData(loaded.address);
    labelled.insert(labelled.end(), loaded.loads.begin(), loaded.loads.end());
  };
  for (const LoadedAddress& table : loads.tables) {
    const ProgramItem* item = program.ItemHolding(WordAddressOf(table.address));
    if (item && item->Kind() == ItemKind::Data && ReadsAsTable(program, table.address)) label(table);
  }
  for (const LoadedAddress& pointer : loads.pointers) {
    if (!pointer.indexed && StartsTextOrDescriptor(program, pointer.address)) label(pointer);
  }
  program.addressLoads = LoadsOfLabelledData(std::move(labelled));
}

}  // namespace p18dis
