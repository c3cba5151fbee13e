#include "hex/memory_image.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "base/input_error.h"
#include "hex/hex_fields.h"
#include "hex/record_check.h"
#include "hex/text_lines.h"

namespace p18dis {

void MemoryImage::StartPage(std::uint32_t number) {
  lastPage_ = &pages_[number];
  lastPageNumber_ = number;
}

void MemoryImage::Put(std::uint32_t address, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::uint32_t offset = address & (kPageSize - 1);
    const std::size_t count = std::min<std::size_t>(bytes.size(), kPageSize - offset);
    if (!lastPage_ || lastPageNumber_ != address >> kPageBits) StartPage(address >> kPageBits);
    const std::bitset<kPageSize> put = std::bitset<kPageSize>().set() >> (kPageSize - count) << offset;
    if ((lastPage_->defined & put).any()) {
      // Some are put again: byte by byte, to keep where.
      for (std::size_t i = 0; i < count; ++i) Put(address + static_cast<std::uint32_t>(i), bytes[i]);
    } else {
      std::copy_n(bytes.begin(), count, lastPage_->bytes.begin() + offset);
      lastPage_->defined |= put;
      defined_ += count;
    }
    bytes = bytes.subspan(count);
    address += static_cast<std::uint32_t>(count);
  }
}

void MemoryImage::NoteOverlap(std::uint32_t address) {
  if (!overlaps_.empty() && overlaps_.back().last + 1 == address) {
    overlaps_.back().last = address;
  } else {
    overlaps_.push_back({address, address});
  }
}

const MemoryImage::Page* MemoryImage::LookUpPage(std::uint32_t number) const {
  const auto page = pages_.find(number);
  if (page == pages_.end()) return nullptr;
  readPage_ = &page->second;
  readPageNumber_ = number;
  return readPage_;
}

std::optional<std::uint32_t> MemoryImage::NextDefinedAfter(std::uint32_t address) const {
  // Most often the next byte stands in the same page.
  if (const Page* page = FindPage(address >> kPageBits)) {
    const std::size_t offset = address & (kPageSize - 1);
    const std::size_t found = page->defined[offset] ? offset : page->defined._Find_next(offset);
    if (found < kPageSize) return (address & ~(kPageSize - 1)) + static_cast<std::uint32_t>(found);
  }
  for (auto page = pages_.upper_bound(address >> kPageBits); page != pages_.end(); ++page) {
    const std::size_t found = page->second.defined._Find_first();
    if (found < kPageSize) return (page->first << kPageBits) + static_cast<std::uint32_t>(found);
  }
  return std::nullopt;
}

std::vector<AddressRange> MemoryImage::Overlaps() const {
  std::vector<AddressRange> ranges = overlaps_;
  std::sort(ranges.begin(), ranges.end(),
            [](const AddressRange& a, const AddressRange& b) { return a.first < b.first; });
  std::vector<AddressRange> merged;
  for (const AddressRange& range : ranges) {
    if (!merged.empty() && range.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, range.last);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

namespace {

// How many data bytes each record type other than data must carry.
std::optional<std::uint32_t> RequiredCount(std::uint32_t type) {
  switch (type) {
    case kEndOfFile: return 0;
    case kExtendedSegmentAddress:
    case kExtendedLinearAddress: return 2;
    case kStartSegmentAddress:
    case kStartLinearAddress: return 4;
    default: return std::nullopt;
  }
}

class ImageReader {
 public:
  // Takes one well-formed record; false once the end-of-file record is read.
  bool Take(const RecordFields& fields) {
    const std::uint32_t count = fields.Count();
    const std::uint32_t offset = fields.Address();
    const std::uint32_t type = fields.Type();
    const std::uint8_t* data = fields.Data();
    if (type == kData) {
      ++dataRecords_;
      // The offset wraps within its 64 KB segment, as the format has it.
      const std::uint32_t beforeWrap = std::min(count, kSegmentSize - offset);
      image_.Put(base_ + offset, {data, beforeWrap});
      image_.Put(base_, {data + beforeWrap, count - beforeWrap});
      return true;
    }
    const std::optional<std::uint32_t> required = RequiredCount(type);
    if (!required) throw InputError("record type " + HexByte(type) + " is none of 00h to 05h");
    if (count != *required) {
      throw InputError("a record of type " + HexByte(type) + " carries " + std::to_string(*required) +
                       " data bytes, not " + std::to_string(count));
    }
    if (const std::optional<std::uint32_t> base = ExtendedBase(fields)) base_ = *base;
    return type != kEndOfFile;
  }

  MemoryImage Image() { return std::move(image_); }
  std::size_t DataRecords() const { return dataRecords_; }

 private:
  MemoryImage image_;
  std::uint32_t base_ = 0;
  std::size_t dataRecords_ = 0;
};

}  // namespace

MemoryImage ReadMemoryImage(ByteSource& source, std::size_t* dataRecords) {
  ImageReader reader;
  // One character more than any record, to tell a record too long.
  ForEachLine(source, kLongestRecord + 1, [&](std::string_view line, std::size_t) {
    if (line.empty()) return true;
    const RecordFields fields(line);
    if (const auto fault = FaultOf(fields)) throw InputError(*fault);
    return reader.Take(fields);
  });
  if (dataRecords) *dataRecords = reader.DataRecords();
  return reader.Image();
}

}  // namespace p18dis
