#include "analysis/descriptors.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>

#include "analysis/stretches.h"
#include "base/text_format.h"
#include "model/text_bytes.h"

namespace p18dis {
namespace {

// Descriptor types, as USB numbers them.
enum DescriptorType : std::uint8_t {
  kDevice = 0x01,
  kConfiguration = 0x02,
  kString = 0x03,
  kInterface = 0x04,
  kEndpoint = 0x05,
  kOtherSpeedConfiguration = 0x07,
  kInterfaceAssociation = 0x0B,
  kHid = 0x21,
  kClassInterface = 0x24,
  kClassEndpoint = 0x25,
};

constexpr std::size_t kDeviceLength = 18;
constexpr std::size_t kConfigurationLength = 9;
// A HID report descriptor longer than this is taken for something else.
constexpr std::size_t kLongestReport = 1024;
constexpr std::size_t kFewestReportItems = 4;

struct Found {
  std::size_t offset;
  std::size_t length;
  std::string name;
};

std::uint32_t Word16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8);
}

std::string Hex(std::uint32_t value, int digits) { return HexText(static_cast<std::int32_t>(value), digits) + "h"; }

// The descriptors at the start of `bytes`, if any read as USB descriptors.
class DescriptorReader {
 public:
  explicit DescriptorReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // The descriptors that start at `at`: one, or a configuration and those it holds.
  std::vector<Found> At(std::size_t at) const {
    if (const auto device = Device(at)) return {*device};
    if (auto configuration = Configuration(at); !configuration.empty()) return configuration;
    if (const auto string = String(at)) return {*string};
    if (const auto report = HidReport(at)) return {*report};
    return {};
  }

  // Whether a descriptor may start at `at`, as its first two bytes tell:
  // asked of every byte where no code runs, and most start none.
  bool MayStart(std::size_t at) const {
    if (Left(at) < 2) return false;
    const std::uint8_t type = bytes_[at + 1];
    return type == kDevice || type == kConfiguration || type == kOtherSpeedConfiguration || type == kString ||
           bytes_[at] == 0x05 || bytes_[at] == 0x06;
  }

 private:
  std::size_t Left(std::size_t at) const { return at < bytes_.size() ? bytes_.size() - at : 0; }

  std::optional<Found> Device(std::size_t at) const {
    if (Left(at) < kDeviceLength || bytes_[at] != kDeviceLength || bytes_[at + 1] != kDevice) return std::nullopt;
    constexpr std::array kVersions = {0x0100u, 0x0110u, 0x0200u, 0x0201u, 0x0210u};
    constexpr std::array kPacketSizes = {8u, 16u, 32u, 64u};
    const std::uint32_t configurations = bytes_[at + 17];
    if (std::ranges::find(kVersions, Word16(bytes_, at + 2)) == kVersions.end() ||
        std::ranges::find(kPacketSizes, bytes_[at + 7]) == kPacketSizes.end() || configurations == 0 ||
        configurations > 8) {
      return std::nullopt;
    }
    return Found{at, kDeviceLength,
                 "USB device descriptor: vendor " + Hex(Word16(bytes_, at + 8), 4) + ", product " +
                     Hex(Word16(bytes_, at + 10), 4)};
  }

  // A configuration and the descriptors its total length holds, which must
  // add up to it exactly and hold an interface.
  std::vector<Found> Configuration(std::size_t at) const {
    if (Left(at) < kConfigurationLength || bytes_[at] != kConfigurationLength ||
        (bytes_[at + 1] != kConfiguration && bytes_[at + 1] != kOtherSpeedConfiguration)) {
      return {};
    }
    const std::size_t total = Word16(bytes_, at + 2);
    const std::uint32_t interfaces = bytes_[at + 4];
    // Bit 7 of the attributes is reserved, and always set.
    if (total < kConfigurationLength || total > Left(at) || interfaces == 0 || (bytes_[at + 7] & 0x80) == 0) return {};
    std::vector<Found> found = {{at, kConfigurationLength,
                                 "USB configuration descriptor " + std::to_string(bytes_[at + 5]) + ", " +
                                     std::to_string(total) + " bytes in all"}};
    bool interfaceSeen = false;
    for (std::size_t next = at + kConfigurationLength; next != at + total;) {
      const std::size_t length = bytes_[next];
      if (length < 2 || next + length > at + total) return {};
      const std::optional<std::string> name = Inner(next, length);
      if (!name) return {};
      interfaceSeen = interfaceSeen || bytes_[next + 1] == kInterface;
      found.push_back({next, length, *name});
      next += length;
    }
    if (!interfaceSeen) return {};
    return found;
  }

  // A descriptor that a configuration holds, by its type.
  std::optional<std::string> Inner(std::size_t at, std::size_t length) const {
    switch (bytes_[at + 1]) {
      case kInterface:
        if (length != 9) return std::nullopt;
        return "interface " + std::to_string(bytes_[at + 2]) + ", class " + Hex(bytes_[at + 5], 2);
      case kEndpoint:
        if (length != 7 && length != 9) return std::nullopt;
        return "endpoint " + Hex(bytes_[at + 2], 2) + ((bytes_[at + 2] & 0x80) != 0 ? " (in)" : " (out)");
      case kInterfaceAssociation:
        if (length != 8) return std::nullopt;
        return std::string("interface association");
      case kHid:
        if (length < 9) return std::nullopt;
        return "HID descriptor, report descriptor of " + std::to_string(Word16(bytes_, at + 7)) + " bytes";
      case kClassInterface: return std::string("class-specific interface descriptor");
      case kClassEndpoint: return std::string("class-specific endpoint descriptor");
      default: return std::nullopt;
    }
  }

  // A string descriptor: UTF-16 text, or the list of languages.
  std::optional<Found> String(std::size_t at) const {
    if (Left(at) < 4 || bytes_[at + 1] != kString) return std::nullopt;
    const std::size_t length = bytes_[at];
    if (length < 4 || length % 2 != 0 || length > Left(at)) return std::nullopt;
    std::string text;
    bool isText = true;
    bool isLanguages = length <= 10;
    for (std::size_t i = at + 2; i < at + length; i += 2) {
      isText = isText && bytes_[i + 1] == 0 && IsPrintable(bytes_[i]);
      // A language: its primary language in the low ten bits, no sublanguage above 3Fh.
      isLanguages = isLanguages && bytes_[i] != 0 && bytes_[i + 1] < 0x40;
      text += static_cast<char>(bytes_[i]);
    }
    if (isText && text.size() >= 2) return Found{at, length, "USB string descriptor: \"" + text + "\""};
    if (!isLanguages) return std::nullopt;
    std::string languages;
    for (std::size_t i = at + 2; i < at + length; i += 2)
      languages += (languages.empty() ? "" : ", ") + Hex(Word16(bytes_, i), 4);
    return Found{at, length, "USB string descriptor 0: languages " + languages};
  }

  // A HID report descriptor: short items of known tags, from a usage page to
  // the end of the collection it opens.
  std::optional<Found> HidReport(std::size_t at) const {
    if (Left(at) < 2 || (bytes_[at] != 0x05 && bytes_[at] != 0x06)) return std::nullopt;
    int depth = 0;
    std::size_t items = 0;
    for (std::size_t next = at; next < bytes_.size() && next - at < kLongestReport;) {
      const std::uint8_t prefix = bytes_[next];
      const std::size_t size = (prefix & 3) == 3 ? 4 : prefix & 3;
      if (!KnownReportItem(prefix & 0xFC) || next + 1 + size > bytes_.size()) return std::nullopt;
      ++items;
      if ((prefix & 0xFC) == 0xA0) ++depth;
      if ((prefix & 0xFC) == 0xC0) {
        if (size != 0 || --depth < 0) return std::nullopt;
        if (depth == 0) {
          if (items < kFewestReportItems) return std::nullopt;
          return Found{at, next + 1 - at, "USB HID report descriptor"};
        }
      }
      next += 1 + size;
    }
    return std::nullopt;
  }

  // The tag and type of a short item, as HID report descriptors number them.
  static bool KnownReportItem(std::uint8_t tagAndType) {
    constexpr std::array<std::uint8_t, 27> kItems = {
        0x80, 0x90, 0xA0, 0xB0, 0xC0,                                            // main
        0x04, 0x14, 0x24, 0x34, 0x44, 0x54, 0x64, 0x74, 0x84, 0x94, 0xA4, 0xB4,  // global
        0x08, 0x18, 0x28, 0x38, 0x48, 0x58, 0x78, 0x88, 0x98, 0xA8,              // local
    };
    return std::ranges::find(kItems, tagAndType) != kItems.end();
  }

  std::span<const std::uint8_t> bytes_;
};

}  // namespace

void FindUsbDescriptors(Program& program) {
  for (const Stretch& stretch : UnsettledStretches(program.items)) {
    const StretchBytes bytes(program.items, stretch);
    const DescriptorReader reader(bytes.Bytes());
    for (std::size_t at = 0; at < bytes.Bytes().size();) {
      const std::vector<Found> found = reader.MayStart(at) ? reader.At(at) : std::vector<Found>();
      if (found.empty()) {
        ++at;
        continue;
      }
      for (const Found& descriptor : found) {
        program.dataNotes.push_back({bytes.AddressOf(descriptor.offset), descriptor.name});
        for (std::size_t offset = descriptor.offset; offset < descriptor.offset + descriptor.length; ++offset) {
          program.items[bytes.ItemOf(offset)].data = DataKind::Descriptor;
        }
      }
      at = found.back().offset + found.back().length;
    }
  }
  std::ranges::sort(program.dataNotes, {}, &DataNote::at);
}

}  // namespace p18dis
