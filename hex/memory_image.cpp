#include "hex/memory_image.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "base/input_error.h"
#include "base/text_format.h"
#include "hex/hex_fields.h"
#include "hex/record_check.h"
#include "hex/text_lines.h"

namespace p18dis {

void MemoryImage::StartPage(std::uint32_t number) {
  lastPage_ = &pages_[number];
  lastPageNumber_ = number;
}

bool MemoryImage::Put(std::uint32_t address, std::span<const std::uint8_t> bytes) {
  bool replaced = false;
  while (!bytes.empty()) {
    const std::uint32_t offset = address & (kPageSize - 1);
    const std::size_t count = std::min<std::size_t>(bytes.size(), kPageSize - offset);
    if (!lastPage_ || lastPageNumber_ != address >> kPageBits) StartPage(address >> kPageBits);
    const std::bitset<kPageSize> put = std::bitset<kPageSize>().set() >> (kPageSize - count) << offset;
    if ((lastPage_->defined & put).any()) {
      // Some are put again: byte by byte, to keep where.
      for (std::size_t i = 0; i < count; ++i) {
        replaced |= lastPage_->defined[offset + i] && lastPage_->bytes[offset + i] != bytes[i];
        Put(address + static_cast<std::uint32_t>(i), bytes[i]);
      }
    } else {
      std::copy_n(bytes.begin(), count, lastPage_->bytes.begin() + offset);
      lastPage_->defined |= put;
      defined_ += count;
    }
    bytes = bytes.subspan(count);
    address += static_cast<std::uint32_t>(count);
  }
  return replaced;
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
  explicit ImageReader(const FaultReport& report) : report_(report) {}

  // Takes line `number` of the text; false once nothing after it is read.
  bool Take(std::string_view line, std::size_t number) {
    if (line.empty()) return true;
    if (endOfFile_ != 0) {
      Warn(number, "the text after the end-of-file record of line " + std::to_string(endOfFile_) + " is not read");
      return false;
    }
    const RecordFields fields(line);
    if (const auto fault = FaultOf(fields)) {
      report_({number, *fault});
      return true;
    }
    if (const auto fault = Place(fields, number)) report_({number, *fault});
    return true;
  }

  // What the whole text lacks, once it is read.
  void End() {
    if (endOfFile_ == 0) Warn(0, "no end-of-file record (:00000001FF): the file may be cut short");
    if (dataRecords_ == 0) report_({0, "holds no data record"});
  }

  MemoryImage Image() { return std::move(image_); }
  std::size_t DataRecords() const { return dataRecords_; }

 private:
  // Places a sound record; what is wrong with its type or length, if anything.
  std::optional<std::string> Place(const RecordFields& fields, std::size_t number) {
    const std::uint32_t count = fields.Count();
    const std::uint32_t offset = fields.Address();
    const std::uint32_t type = fields.Type();
    const std::uint8_t* data = fields.Data();
    if (type == kData) {
      ++dataRecords_;
      // The offset wraps within its 64 KB segment, as the format has it.
      const std::uint32_t beforeWrap = std::min(count, kSegmentSize - offset);
      const bool replaced =
          image_.Put(base_ + offset, {data, beforeWrap}) | image_.Put(base_, {data + beforeWrap, count - beforeWrap});
      if (replaced) {
        Warn(number, "this record, at " + HexText(static_cast<std::int32_t>(base_ + offset), 4) +
                         "h, writes bytes that an earlier record wrote with other values; its own are kept");
      }
      return std::nullopt;
    }
    const std::optional<std::uint32_t> required = RequiredCount(type);
    if (!required) return "record type " + HexByte(type) + " is none of 00h to 05h";
    if (count != *required) {
      return "a record of type " + HexByte(type) + " carries " + std::to_string(*required) + " data bytes, not " +
             std::to_string(count);
    }
    if (const std::optional<std::uint32_t> base = ExtendedBase(fields)) base_ = *base;
    if (type == kEndOfFile) endOfFile_ = number;
    return std::nullopt;
  }

  void Warn(std::size_t line, std::string message) { report_({line, std::move(message), true}); }

  const FaultReport& report_;
  MemoryImage image_;
  std::uint32_t base_ = 0;
  std::size_t dataRecords_ = 0;
  std::size_t endOfFile_ = 0;  // the line of the end-of-file record, once read
};

}  // namespace

MemoryImage ReadMemoryImage(ByteSource& source, const FaultReport& report, std::size_t* dataRecords) {
  ImageReader reader(report);
  // One character more than any record, to tell a record too long.
  ForEachLine(source, kLongestRecord + 1,
              [&](std::string_view line, std::size_t number) { return reader.Take(line, number); });
  reader.End();
  if (dataRecords) *dataRecords = reader.DataRecords();
  return reader.Image();
}

MemoryImage ReadMemoryImage(ByteSource& source, std::size_t* dataRecords) {
  const FaultReport raise = [](const RecordFault& fault) {
    if (!fault.warning) throw InputError(fault.message, fault.line);
  };
  return ReadMemoryImage(source, raise, dataRecords);
}

}  // namespace p18dis
