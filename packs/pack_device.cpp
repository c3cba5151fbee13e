/*
 * Reads the XML device file of a PIC18 part into a PackDevice: its interrupts, the regions of its
 * program space, its configuration bytes with their settings, and its registers with their bits.
 * ReadPackDevice makes a DeviceReader, whose Read parses the text, finds the prefix the file gives
 * the schema's namespace and only then looks things up by name; the reader of each section fills
 * in the same PackDevice. A missing section or number that is needed raises InputError with its
 * line, while options and aliases that do not fit are left out. Interrupts, configuration bytes
 * and registers come out sorted.
 */
#include "packs/pack_device.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "base/input_error.h"

namespace p18dis {
namespace {

constexpr std::string_view kNamespace = "http://crownking/edc";
constexpr std::string_view kDataSheetMode = "DS.0";
// Names longer than this are taken for none, and descriptions are cut
// there: what a source writes of them has room enough.
constexpr std::size_t kLongestName = 64;
constexpr std::size_t kLongestDescription = 96;

// The schema's names that the reader asks for by name.
enum Word : std::uint8_t {
  kAliasList,
  kCodeSector,
  kDcrModeList,
  kDataSpace,
  kInstructionSet,
  kInterruptList,
  kPic,
  kProgramSpace,
  kSfrModeList,
  kAddress,
  kArch,
  kBeginAddress,
  kCname,
  kDefault,
  kDesc,
  kEndAddress,
  kId,
  kIrq,
  kIsHidden,
  kIsLangHidden,
  kMask,
  kName,
  kNzWidth,
  kOffset,
  kRegionId,
  kWhen,
  kInstructionSetId,
  kWords,
};
// Indexed by Word, so both lists have to keep one order. A name left out would move the later ones
// a place up and leave the last Word with an empty name. kWords is the count and has to stay last
// in the enum.
constexpr std::array<std::string_view, kWords> kLocalNames = {
    "AliasList",
    "CodeSector",
    "DCRModeList",
    "DataSpace",
    "InstructionSet",
    "InterruptList",
    "PIC",
    "ProgramSpace",
    "SFRModeList",
    "_addr",
    "arch",
    "beginaddr",
    "cname",
    "default",
    "desc",
    "endaddr",
    "id",
    "irq",
    "ishidden",
    "islanghidden",
    "mask",
    "name",
    "nzwidth",
    "offset",
    "regionid",
    "when",
    "instructionsetid",
};

// A number as the schema writes it: 0x10 or 16.
std::optional<std::uint32_t> NumberOf(std::string_view text) {
  int base = 10;
  // A bare 0x is too short for this branch and fails below, where the x stops a decimal number. A
  // leading 0 alone does not mean octal: 010 is ten.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Whether `name` may stand as an assembler's name: a letter or _, then letters, digits and _.
bool IsIdentifier(std::string_view name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return !name.empty() && name.size() <= kLongestName && letter(name[0]) &&
         std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || digit(c); });
}

// The option a setting's field holds, as "(field & 0x7) == 0x2" says it,
// if `when` says it so: its value, within the field. Any other form is none.
std::optional<std::uint32_t> OptionValue(std::string_view when, std::uint32_t fieldMask) {
  // The lambdas eat `when` from the front, each skipping the spaces before its piece, so the
  // spacing between pieces does not matter. With a field mask of 7, "(field & 0x7) == 0x2" gives
  // 2; with a mask of 3 it gives nothing.
  const auto skipSpaces = [&] {
    while (!when.empty() && when.front() == ' ') when.remove_prefix(1);
  };
  const auto expect = [&](std::string_view word) {
    skipSpaces();
    if (!when.starts_with(word)) return false;
    when.remove_prefix(word.size());
    return true;
  };
  const auto number = [&]() -> std::optional<std::uint32_t> {
    skipSpaces();
    std::size_t length = 0;
    while (length < when.size() && std::isalnum(static_cast<unsigned char>(when[length]))) ++length;
    const std::optional<std::uint32_t> value = NumberOf(when.substr(0, length));
    when.remove_prefix(length);
    return value;
  };
  if (!expect("(") || !expect("field") || !expect("&")) return std::nullopt;
  const std::optional<std::uint32_t> mask = number();
  if (!mask || *mask != fieldMask || !expect(")") || !expect("==")) return std::nullopt;
  const std::optional<std::uint32_t> value = number();
  skipSpaces();
  // A value with bits outside the mask can never be what the masked field holds: 9 under mask 7
  // has bit 3 left over and is refused.
  if (!value || !when.empty() || (*value & ~fieldMask) != 0) return std::nullopt;
  return value;
}

// Reads one device file, once. The text has to outlive the reader, which keeps only a view of it,
// and the nodes passed around are handles into document_, good as long as the reader lives.
class DeviceReader {
 public:
  explicit DeviceReader(std::string_view xml) : xml_(xml) {
    for (std::size_t at = xml.find('\n'); at != std::string_view::npos; at = xml.find('\n', at + 1)) {
      lineBreaks_.push_back(at);
    }
  }

  PackDevice Read() {
    const pugi::xml_parse_result parsed = document_.load_buffer(xml_.data(), xml_.size());
    if (!parsed) {
      throw InputError(std::string("not well-formed XML: ") + parsed.description(), LineAt(parsed.offset));
    }
    const pugi::xml_node root = document_.document_element();
    // Has to come before any lookup: until it has run, the names in qualified_ are empty and Name
    // would find nothing.
    TakeThePrefix(root);
    if (std::string_view(root.name()) != Name(kPic))
      throw InputError("not a device file: its root is no edc:PIC", Line(root));
    if (Text(root, kArch) != "18xxxx") {
      throw InputError("not a PIC18 device file: its edc:arch is '" + std::string(Text(root, kArch)) + "'", Line(root));
    }
    PackDevice device;
    device.name = Required(root, kName);
    // A missing element is no error here: pugixml answers a null node with empty attributes and no
    // children, so the set's name is empty and no interrupts are read. The program and data spaces
    // go through Child, which throws.
    device.instructionSet = Text(root.child(Name(kInstructionSet)), kInstructionSetId);
    ReadInterrupts(root.child(Name(kInterruptList)), device);
    ReadProgramSpace(Child(root, kProgramSpace), device);
    ReadDataSpace(Child(root, kDataSpace), device);
    return device;
  }

 private:
  // The file may bind the schema's namespace to any prefix; real ones use edc.
  void TakeThePrefix(const pugi::xml_node& root) {
    for (const pugi::xml_attribute& attribute : root.attributes()) {
      const std::string_view name = attribute.name();
      // For xmlns:edc the six characters of "xmlns:" come off and prefix_ becomes "edc:". The
      // schema as the default namespace, with no prefix, does not match and ends in the error
      // below.
      if (name.starts_with("xmlns:") && attribute.value() == kNamespace) {
        prefix_ = std::string(name.substr(6)) + ":";
        for (std::size_t word = 0; word < kWords; ++word) qualified_[word] = prefix_ + std::string(kLocalNames[word]);
        return;
      }
    }
    throw InputError("not a device file: it does not use the namespace " + std::string(kNamespace), Line(root));
  }

  // A name of the schema with the file's prefix, made once for every use.
  const char* Name(Word word) const { return qualified_[word].c_str(); }

  std::size_t LineAt(std::ptrdiff_t offset) const {
    return static_cast<std::size_t>(std::upper_bound(lineBreaks_.begin(), lineBreaks_.end(),
                                                     static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0))) -
                                    lineBreaks_.begin()) +
           1;
  }
  std::size_t Line(const pugi::xml_node& node) const { return LineAt(node.offset_debug()); }

  std::string_view Text(const pugi::xml_node& node, Word attribute) const {
    // A missing attribute reads as an empty text, the same as one written empty; Has and Required
    // tell the two apart.
    return node.attribute(Name(attribute)).value();
  }
  bool Has(const pugi::xml_node& node, Word attribute) const { return !node.attribute(Name(attribute)).empty(); }
  // A description, cut where it is long.
  std::string Description(const pugi::xml_node& node) const {
    const std::string_view text = Text(node, kDesc);
    if (text.size() <= kLongestDescription) return std::string(text);
    return std::string(text.substr(0, kLongestDescription - 3)) + "...";
  }
  bool Hidden(const pugi::xml_node& node) const {
    return Text(node, kIsHidden) == "true" || Text(node, kIsLangHidden) == "true";
  }

  std::string_view Required(const pugi::xml_node& node, Word attribute) const {
    const pugi::xml_attribute found = node.attribute(Name(attribute));
    if (found.empty()) throw InputError(std::string(node.name()) + " lacks its " + Name(attribute), Line(node));
    return found.value();
  }
  std::uint32_t Number(const pugi::xml_node& node, Word attribute) const {
    const std::string_view text = Required(node, attribute);
    const std::optional<std::uint32_t> value = NumberOf(text);
    if (!value) {
      throw InputError(
          std::string(node.name()) + "'s " + Name(attribute) + " '" + std::string(text) + "' is not a number",
          Line(node));
    }
    return *value;
  }
  pugi::xml_node Child(const pugi::xml_node& node, Word element) const {
    const pugi::xml_node child = node.child(Name(element));
    if (!child) throw InputError(std::string(node.name()) + " lacks its " + Name(element), Line(node));
    return child;
  }
  // The children of `node` called `local`. (A name made for pugixml's own
  // filter would not outlive the loop it is made in.)
  std::vector<pugi::xml_node> Children(const pugi::xml_node& node, std::string_view local) const {
    std::vector<pugi::xml_node> children;
    for (const pugi::xml_node& child : node.children()) {
      if (Is(child, local)) children.push_back(child);
    }
    return children;
  }
  // The sizes have to add up, or a longer name could pass by its ending: edc:JoinedSFRDef also
  // ends in SFRDef, but has 16 characters where edc:SFRDef has 10.
  bool Is(const pugi::xml_node& node, std::string_view local) const {
    const std::string_view name = node.name();
    return name.size() == prefix_.size() + local.size() && name.starts_with(prefix_) && name.ends_with(local);
  }
  PackRegion Region(const pugi::xml_node& sector) const {
    const std::uint32_t begin = Number(sector, kBeginAddress);
    const std::uint32_t end = Number(sector, kEndAddress);
    // The file's end address is the byte after the last, while the region keeps the last one: 0 to
    // 0x8000 becomes 0 to 0x7FFF. The test also keeps end - 1 from wrapping round at 0.
    if (end <= begin) throw InputError(std::string(sector.name()) + " ends where it begins, or before", Line(sector));
    return {ByteAddress(begin), ByteAddress(end - 1)};
  }

  void ReadInterrupts(const pugi::xml_node& list, PackDevice& device) const {
    for (const pugi::xml_node& interrupt : Children(list, "Interrupt")) {
      const std::string name(Required(interrupt, kCname));
      if (IsIdentifier(name)) device.interrupts.push_back({Number(interrupt, kIrq), name, Description(interrupt)});
    }
    std::ranges::sort(device.interrupts, {}, &PackInterrupt::number);
  }

  void ReadProgramSpace(const pugi::xml_node& space, PackDevice& device) const {
    bool code = false;
    for (const pugi::xml_node& sector : space.children()) {
      if (Is(sector, "CodeSector")) {
        // Code may come in several sectors, in any order, and the highest end counts. `last` is
        // inside the sector, hence the + 1.
        device.programEnd = std::max(device.programEnd, Region(sector).last + 1);
        code = true;
      } else if (Is(sector, "UserIDSector")) {
        device.idLocations = Region(sector);
      } else if (Is(sector, "EEDataSector")) {
        device.eeprom = Region(sector);
      } else if (Is(sector, "DeviceIDSector") || Is(sector, "RevisionIDSector")) {
        const PackRegion region = Region(sector);
        // The two kinds of ID sector become one region that spans both and whatever lies between:
        // 100 to 101 and 104 to 105 give 100 to 105, in either order.
        device.deviceId = device.deviceId ? PackRegion{std::min(device.deviceId->first, region.first),
                                                       std::max(device.deviceId->last, region.last)}
                                          : region;
      } else if (Is(sector, "ConfigFuseSector")) {
        device.configuration = Region(sector);
        for (const pugi::xml_node& byte : Children(sector, "DCRDef")) {
          device.configurationBytes.push_back(ConfigurationByteOf(byte));
        }
      }
    }
    if (!code) throw InputError(std::string(space.name()) + " lacks its " + Name(kCodeSector), Line(space));
    std::ranges::sort(device.configurationBytes, {}, &PackConfigurationByte::address);
  }

  PackConfigurationByte ConfigurationByteOf(const pugi::xml_node& byte) const {
    const std::string name(Required(byte, kCname));
    if (!IsIdentifier(name)) {
      throw InputError(std::string(byte.name()) + "'s name '" + name + "' is no name an assembler takes", Line(byte));
    }
    // Without a default the byte counts as 0xFF, all bits set; the cast keeps the low eight bits
    // of one that is given.
    PackConfigurationByte read{ByteAddress(Number(byte, kAddress)),
                               name,
                               static_cast<std::uint8_t>(Has(byte, kDefault) ? Number(byte, kDefault) : 0xFF),
                               {}};
    for (const pugi::xml_node& mode : Children(byte.child(Name(kDcrModeList)), "DCRMode")) {
      if (Text(mode, kId) != kDataSheetMode) continue;
      ForEachField(mode, "DCRFieldDef", [&](const pugi::xml_node& field, std::uint32_t position, std::uint32_t width) {
        // A field that is hidden, has no usable name or runs past the byte gives no setting, yet
        // ForEachField still counts its width, so the fields after it keep their places. The mask
        // is read, and has to be there, only for a field that is kept.
        if (!Hidden(field) && position + width <= kBitsPerByte && IsIdentifier(Text(field, kCname))) {
          read.settings.push_back(SettingOf(field, Number(field, kMask), position));
        }
      });
    }
    return read;
  }

  // Calls `use(field, position, width)` for each field of kind `kind` in
  // `mode`, from bit 0 upward, AdjustPoint moving the position past a gap.
  template <typename Use>
  void ForEachField(const pugi::xml_node& mode, std::string_view kind, Use use) const {
    // A field of three bits, an AdjustPoint of 1 and a field of two bits give positions 0 and 4.
    // Elements of other kinds do not move the position.
    std::uint32_t position = 0;
    for (const pugi::xml_node& field : mode.children()) {
      if (Is(field, "AdjustPoint")) position += Number(field, kOffset);
      if (!Is(field, kind)) continue;
      const std::uint32_t width = Number(field, kNzWidth);
      use(field, position, width);
      position += width;
    }
  }

  PackSetting SettingOf(const pugi::xml_node& field, std::uint32_t mask, std::uint32_t position) const {
    // The file's mask and values count from the field's own bit 0, and the shift puts them in
    // their place in the byte: mask 0x7 at position 4 becomes 0x70, and option 0x2 becomes 0x20.
    // OptionValue has to get the mask unshifted, as `when` is written that way.
    PackSetting setting{
        std::string(Text(field, kCname)), Description(field), static_cast<std::uint8_t>(mask << position), {}};
    for (const pugi::xml_node& semantic : Children(field, "DCRFieldSemantic")) {
      const std::optional<std::uint32_t> value = OptionValue(Text(semantic, kWhen), mask);
      if (!value || Hidden(semantic) || !IsIdentifier(Text(semantic, kCname))) continue;
      setting.options.push_back(
          {std::string(Text(semantic, kCname)), Description(semantic), static_cast<std::uint8_t>(*value << position)});
    }
    return setting;
  }

  void ReadDataSpace(const pugi::xml_node& space, PackDevice& device) const {
    std::optional<std::uint32_t> at;
    ReadDataSectors(space, device, at);
    std::ranges::sort(device.registers, {}, &PackRegister::address);
  }

  // Whether `node` may hold registers among its children.
  bool HoldsRegisters(const pugi::xml_node& node) const {
    // The two endings take in a whole family of sectors and mode groups. An element that matches
    // none of these tests is not searched, whatever it holds.
    const std::string_view name = node.name();
    return Is(node, "RegardlessOfMode") || Is(node, "JoinedSFRDef") ||
           (name.starts_with(prefix_) && (name.ends_with("DataSector") || name.ends_with("ModeOnly")));
  }

  // The registers among `node`'s children and below, but for those that no
  // data address reaches (edc:NMMRPlace), and the access bank's RAM. A
  // register stands at its own address, or else where the one before it
  // ended, after the gap an edc:AdjustPoint leaves; `at` is that place.
  void ReadDataSectors(const pugi::xml_node& node, PackDevice& device, std::optional<std::uint32_t>& at) const {
    for (const pugi::xml_node& child : node.children()) {
      if (Is(child, "SFRDef")) {
        // Required is called for its throw: the attribute is known to be missing. Past this line
        // there is an address or a place in `at`, which the dereference below needs.
        if (!at && !Has(child, kAddress)) Required(child, kAddress);
        const std::uint32_t address = Has(child, kAddress) ? Number(child, kAddress) : *at;
        device.registers.push_back(RegisterOf(child, address));
        // The width is in bits: 24 take three addresses, fewer than 8 still take one, and a
        // missing width counts as 8.
        at = address + std::max<std::uint32_t>(1, (Has(child, kNzWidth) ? Number(child, kNzWidth) : 8) / 8);
      } else if (Is(child, "AdjustPoint")) {
        if (at) *at += Number(child, kOffset);
      } else if (Is(child, "GPRDataSector") && Text(child, kRegionId) == "accessram") {
        // This branch has to stand before HoldsRegisters, which would match the sector's name as
        // well; the access RAM is noted and not searched for registers.
        const PackRegion region = Region(child);
        device.accessRam = region.first.Value();
        device.accessRamEnd = region.last.Value() + 1;
      } else if (HoldsRegisters(child)) {
        std::optional<std::uint32_t> inner = Has(child, kBeginAddress) ? std::optional(Number(child, kBeginAddress))
                                             : Has(child, kAddress)    ? std::optional(Number(child, kAddress))
                                                                       : at;
        ReadDataSectors(child, device, inner);
        // A joined register hands its place back, so what follows goes on after its last part:
        // three one-byte registers joined at 0x4F8 leave 0x4FB. After a sector or a mode group the
        // outer place is what it was before.
        if (Is(child, "JoinedSFRDef")) at = inner;
      }
    }
  }

  PackRegister RegisterOf(const pugi::xml_node& sfr, std::uint32_t address) const {
    PackRegister read{address, std::string(Required(sfr, kCname)), {}, {}};
    // The register's own name has to be usable, or the reading ends; an alias that is not is
    // skipped.
    if (!IsIdentifier(read.name)) {
      throw InputError(std::string(sfr.name()) + "'s name '" + read.name + "' is no name an assembler takes",
                       Line(sfr));
    }
    for (const pugi::xml_node& alias : sfr.child(Name(kAliasList)).children()) {
      if (IsIdentifier(Text(alias, kCname))) read.aliases.emplace_back(Text(alias, kCname));
    }
    // Each bit by its own name: the data sheet's (DS.0) first, then those the
    // other modes give, which name a field of several bits a bit at a time.
    std::vector<pugi::xml_node> modes;
    for (const pugi::xml_node& mode : Children(sfr.child(Name(kSfrModeList)), "SFRMode")) {
      // Put in front wherever the file has it. The loop below lets the first name found for a bit
      // stand, so this order decides which mode wins.
      if (Text(mode, kId) == kDataSheetMode) modes.insert(modes.begin(), mode);
      else modes.push_back(mode);
    }
    for (const pugi::xml_node& mode : modes) {
      ForEachField(mode, "SFRFieldDef", [&](const pugi::xml_node& field, std::uint32_t position, std::uint32_t width) {
        const std::string_view name = Text(field, kCname);
        // A three-bit field at position 0 in the first mode names no bit; a later mode with three
        // one-bit fields there then fills bits 0 to 2. In a register wider than a byte, the bits
        // past the first byte get no name.
        if (width == 1 && position < kBitsPerByte && read.bits[position].empty() && !Hidden(field) &&
            IsIdentifier(name)) {
          read.bits[position] = name;
        }
      });
    }
    return read;
  }

  std::string_view xml_;
  std::vector<std::size_t> lineBreaks_;
  pugi::xml_document document_;
  std::string prefix_;
  std::array<std::string, kWords> qualified_;
};

}  // namespace

// Searches one by one, as the reader sorts the list by address and not by name; aliases are not
// looked at. The pointer leads into `registers` and holds until that list changes.
const PackRegister* PackDevice::RegisterNamed(std::string_view registerName) const {
  const auto found = std::ranges::find(registers, registerName, &PackRegister::name);
  return found == registers.end() ? nullptr : &*found;
}

PackDevice ReadPackDevice(std::string_view xml) { return DeviceReader(xml).Read(); }

}  // namespace p18dis
