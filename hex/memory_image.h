// The memory an Intel HEX file describes, as a programmer loads it: every
// data byte at its full address, with the extended address records
// applied. Kept sparse, in pages, so that a 16 MB address space costs only
// what it holds.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "hex/byte_source.h"
#include "hex/record_check.h"

namespace p18dis {

// Addresses `first` to `last`, both included.
struct AddressRange {
  std::uint32_t first;
  std::uint32_t last;

  bool operator==(const AddressRange&) const = default;
};

class MemoryImage {
 public:
  MemoryImage() = default;
  MemoryImage(MemoryImage&&) = default;
  MemoryImage& operator=(MemoryImage&&) = default;
  // Not copied: the page last written is remembered by address.
  MemoryImage(const MemoryImage&) = delete;
  MemoryImage& operator=(const MemoryImage&) = delete;

  // Puts `byte` at `address`; a byte put there before is replaced, and its
  // address is kept among the overlaps.
  void Put(std::uint32_t address, std::uint8_t byte) {
    const std::uint32_t number = address >> kPageBits;
    // Records fill a page in a row.
    if (!lastPage_ || lastPageNumber_ != number) StartPage(number);
    const std::uint32_t offset = address & (kPageSize - 1);
    if (lastPage_->defined[offset]) NoteOverlap(address);
    else ++defined_;
    lastPage_->bytes[offset] = byte;
    lastPage_->defined[offset] = true;
  }

  // Puts `bytes` at `address` on, as Put does each, a page at a time;
  // true when a byte put before is replaced by another value.
  bool Put(std::uint32_t address, std::span<const std::uint8_t> bytes);

  // The byte at `address`, if the image defines it.
  std::optional<std::uint8_t> At(std::uint32_t address) const {
    const Page* page = FindPage(address >> kPageBits);
    const std::uint32_t offset = address & (kPageSize - 1);
    if (!page || !page->defined[offset]) return std::nullopt;
    return page->bytes[offset];
  }

  // The word at the even address `address`, low byte first, with a byte the
  // image lacks as FFh, and which of its bytes the image defines (bit 0 the
  // low, bit 1 the high): one look-up for both, as a sweep of words asks.
  struct WordBytes {
    std::uint16_t value;
    std::uint8_t defined;
  };
  WordBytes WordAt(std::uint32_t address) const {
    const Page* page = FindPage(address >> kPageBits);
    if (!page) return {0xFFFF, 0};
    const std::uint32_t offset = address & (kPageSize - 2);
    const bool low = page->defined[offset];
    const bool high = page->defined[offset + 1];
    return {
        static_cast<std::uint16_t>((high ? page->bytes[offset + 1] : 0xFF) << 8 | (low ? page->bytes[offset] : 0xFF)),
        static_cast<std::uint8_t>(low | high << 1)};
  }

  // The first defined address at or after `address`, if any.
  std::optional<std::uint32_t> NextDefined(std::uint32_t address) const {
    // Most often it is the byte itself.
    const Page* page = FindPage(address >> kPageBits);
    if (page && page->defined[address & (kPageSize - 1)]) return address;
    return NextDefinedAfter(address);
  }

  // How many addresses the image defines.
  std::size_t DefinedCount() const { return defined_; }

  // The ranges written more than once, in address order, merged.
  std::vector<AddressRange> Overlaps() const;

 private:
  static constexpr std::uint32_t kPageBits = 8;
  static constexpr std::uint32_t kPageSize = 1u << kPageBits;
  struct Page {
    std::array<std::uint8_t, kPageSize> bytes{};
    std::bitset<kPageSize> defined;
  };

  void StartPage(std::uint32_t number);
  void NoteOverlap(std::uint32_t address);
  // Readers read a page in a row: the page last read is kept at hand.
  const Page* FindPage(std::uint32_t number) const {
    return readPage_ && readPageNumber_ == number ? readPage_ : LookUpPage(number);
  }
  const Page* LookUpPage(std::uint32_t number) const;
  std::optional<std::uint32_t> NextDefinedAfter(std::uint32_t address) const;

  std::map<std::uint32_t, Page> pages_;  // by address >> kPageBits
  // Records fill a page in a row, and readers read one in a row: the page
  // last written and the page last read are kept at hand.
  Page* lastPage_ = nullptr;
  std::uint32_t lastPageNumber_ = 0;
  mutable const Page* readPage_ = nullptr;
  mutable std::uint32_t readPageNumber_ = 0;
  std::vector<AddressRange> overlaps_;  // in the order found, adjacent ones joined
  std::size_t defined_ = 0;
};

// Reads every record of the text into an image, as a programmer loads it.
// Data records (00) are placed by the latest extended segment (02) or
// extended linear (04) address record; start address records (03, 05) say
// nothing about memory; the end-of-file record (01) ends the reading.
// Empty lines are passed over. Each of these goes to `report`, which may
// raise to end the reading:
// - faults: a line that is no sound record (its length, digits or
//   checksum), a record of no known type or of the wrong length for its
//   type, and a text that holds no data record; a faulty record is passed over;
// - warnings: a record that writes bytes written before with other values
//   (the later record's are kept), text after the end-of-file record (not
//   read), and a text without an end-of-file record, which may be cut short.
// Counts the data records into `dataRecords` when it is given.
MemoryImage ReadMemoryImage(ByteSource& source, const FaultReport& report, std::size_t* dataRecords = nullptr);

// The same, raising InputError at the first fault, with its line; warnings are passed over.
MemoryImage ReadMemoryImage(ByteSource& source, std::size_t* dataRecords = nullptr);

}  // namespace p18dis
