// Writes the device table (device_table.h) as C++ from gputils' device
// data: what `gpasm -s` prints of every part, and the header gputils
// installs for each PIC18 part. Run by the build:
//
//   p18dis-device-table GPASM_S_OUTPUT HEADER_DIRECTORY OUTPUT_CPP
//
// It builds the rows as the table's own types and writes each column by
// name, so that a column added to or taken from the table cannot be missed.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "decoder/register_names.h"
#include "parts/device_table.h"

namespace {

struct Option {
  std::string name;
  unsigned value = 0;
};

struct Setting {
  std::string name;
  std::vector<Option> options;
};

struct ConfigurationByte {
  unsigned address = 0;
  unsigned gpasmValue = 0;
  std::vector<Setting> settings;
};

// What `gpasm -s` says of a part's memory, as the table keeps it.
struct MemoryFacts {
  unsigned programBytes = 0;
  unsigned accessSplit = 0;
  unsigned configurationFirst = 0;
  unsigned configurationLast = 0;
};

// One entry of what `gpasm -s` prints.
struct Entry {
  std::vector<std::string> names;
  std::string partClass;
  MemoryFacts memory;
  std::string header;
  std::vector<ConfigurationByte> configuration;
};

[[noreturn]] void Fail(const std::string& what) {
  std::cerr << "p18dis-device-table: " << what << '\n';
  std::exit(1);
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

unsigned Number(const std::string& text) {
  std::size_t used = 0;
  const unsigned long value = std::stoul(text, &used, 0);
  return static_cast<unsigned>(value);
}

// "0x200000 - 0x200007"
std::pair<unsigned, unsigned> Range(const std::string& text) {
  const auto dash = text.find(" - ");
  if (dash == std::string::npos) Fail("no range in '" + text + "'");
  return {Number(text.substr(0, dash)), Number(text.substr(dash + 3))};
}

std::vector<Entry> ReadEntries(const std::string& fileName) {
  std::ifstream in(fileName);
  if (!in) Fail("cannot read " + fileName);
  std::vector<Entry> entries;
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = Trim(std::string_view(line).substr(0, colon));
    const std::string value = Trim(std::string_view(line).substr(colon + 1));
    if (key == "Names") {
      entries.emplace_back();
      std::stringstream list(value);
      for (std::string name; std::getline(list, name, ',');) entries.back().names.push_back(Trim(name));
      continue;
    }
    if (entries.empty()) continue;
    Entry& entry = entries.back();
    if (key == "Class") {
      entry.partClass = value;
    } else if (key == "Program Size") {
      // "131072 bytes" for the PIC18 parts; other classes count words.
      const std::string count = value.substr(0, value.find(' '));
      entry.memory.programBytes = Number(count) * (value.ends_with("words") ? 2 : 1);
    } else if (key == "Access Split") {
      entry.memory.accessSplit = Number(value);
    } else if (key == "Config Range") {
      std::tie(entry.memory.configurationFirst, entry.memory.configurationLast) = Range(value);
    } else if (key == "Header File") {
      entry.header = value;
    } else if (key == "Config Word") {
      // address = 0x300000, mask = 0x3F, default = 0x00
      ConfigurationByte byte;
      std::stringstream fields(value);
      for (std::string field; std::getline(fields, field, ',');) {
        const auto equals = field.find('=');
        const std::string name = Trim(std::string_view(field).substr(0, equals));
        const unsigned number = Number(Trim(std::string_view(field).substr(equals + 1)));
        if (name == "address") byte.address = number;
        if (name == "default") byte.gpasmValue = number;
      }
      entry.configuration.push_back(byte);
    } else if (key == "Directive") {
      if (entry.configuration.empty()) Fail("a directive outside a configuration word");
      entry.configuration.back().settings.push_back({value, {}});
    } else if (key == "Option") {
      // 1           = 0x00 (default)
      if (entry.configuration.empty() || entry.configuration.back().settings.empty())
        Fail("an option outside a directive");
      const auto equals = value.find('=');
      Option option;
      option.name = Trim(std::string_view(value).substr(0, equals));
      const std::string rest = Trim(std::string_view(value).substr(equals + 1));
      option.value = Number(rest.substr(0, rest.find(' ')));
      entry.configuration.back().settings.back().options.push_back(option);
    }
  }
  return entries;
}

// What a header says of the registers: their names by address, and the names of their bits.
struct HeaderFacts {
  std::map<unsigned, std::vector<std::string>> registerNames;  // by data address, in the header's order
  std::map<unsigned, std::array<std::vector<std::string>, 8>> bitNames;
};

// Whether `name` is a symbol gpasm takes, not a comment or other text.
bool IsSymbol(const std::string& name) {
  const auto symbolic = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  return !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) && std::ranges::all_of(name, symbolic);
}

// NAME EQU H'0F62'; a line commented out is none.
std::optional<std::pair<std::string, unsigned>> Equate(const std::string& line) {
  std::stringstream words(line);
  std::string name, equ, value;
  if (!(words >> name >> equ >> value) || Upper(equ) != "EQU" || !IsSymbol(name)) return std::nullopt;
  if (value.size() < 4 || value.substr(0, 2) != "H'" || value.back() != '\'') return std::nullopt;
  return std::pair{name, static_cast<unsigned>(std::stoul(value.substr(2, value.size() - 3), nullptr, 16))};
}

HeaderFacts ReadHeader(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) Fail("cannot read " + path.string());
  HeaderFacts facts;
  std::map<std::string, unsigned> addressOf;
  enum class Section { Other, Registers, Bits } section = Section::Other;
  std::optional<unsigned> bitsOf;  // the register whose bits the section names
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(";=====")) section = Section::Other;
    if (line.starts_with(";----- ")) {
      std::stringstream words(line.substr(7));
      std::string name, kind;
      words >> name >> kind;
      section = Section::Other;
      if (name == "Register" && kind == "Files") section = Section::Registers;
      if (kind == "Bits") {
        section = Section::Bits;
        const auto found = addressOf.find(name);
        bitsOf = found == addressOf.end() ? std::nullopt : std::optional(found->second);
      }
      continue;
    }
    const auto equate = Equate(line);
    if (!equate) continue;
    const auto& [name, value] = *equate;
    if (section == Section::Registers && value < 0x1000) {
      addressOf.emplace(name, value);
      facts.registerNames[value].push_back(name);
    } else if (section == Section::Bits && bitsOf && value < 8) {
      facts.bitNames[*bitsOf][value].push_back(name);
    }
  }
  return facts;
}

// The name the 18FXX2 table gives, where the header gives it too; else the header's first.
std::string Preferred(const std::vector<std::string>& names, std::optional<std::string_view> specified) {
  if (specified && std::ranges::find(names, *specified) != names.end()) return std::string(*specified);
  return names.front();
}

// Each row as C++ with designated initializers, so that the compiler
// checks every column against device_table.h.
using namespace p18dis::device_table;

std::string Text(const RegisterRow& r) {
  return "{.address = " + std::to_string(r.address) + ", .name = " + std::to_string(r.name) +
         ", .bits = " + std::to_string(r.bits) + "}";
}
std::string Text(const BitRow& r) {
  std::string text = "{.names = {";
  for (std::size_t bit = 0; bit < r.names.size(); ++bit) text += (bit ? ", " : "") + std::to_string(r.names[bit]);
  return text + "}}";
}
std::string Text(const OptionRow& r) {
  return "{.name = " + std::to_string(r.name) + ", .value = " + std::to_string(r.value) + "}";
}
std::string Text(const SettingRow& r) {
  return "{.name = " + std::to_string(r.name) + ", .mask = " + std::to_string(r.mask) +
         ", .firstOption = " + std::to_string(r.firstOption) + ", .options = " + std::to_string(r.options) + "}";
}
std::string Text(const ConfigurationByteRow& r) {
  return "{.address = " + std::to_string(r.address) + ", .gpasmValue = " + std::to_string(r.gpasmValue) +
         ", .firstSetting = " + std::to_string(r.firstSetting) + ", .settings = " + std::to_string(r.settings) + "}";
}
std::string Text(const DeviceRow& r) {
  return "{.name = " + std::to_string(r.name) + ", .programBytes = " + std::to_string(r.programBytes) +
         ", .accessSplit = " + std::to_string(r.accessSplit) +
         ", .configurationFirst = " + std::to_string(r.configurationFirst) +
         ", .configurationLast = " + std::to_string(r.configurationLast) +
         ", .firstRegister = " + std::to_string(r.firstRegister) + ", .registers = " + std::to_string(r.registers) +
         ", .firstConfigurationByte = " + std::to_string(r.firstConfigurationByte) +
         ", .configurationBytes = " + std::to_string(r.configurationBytes) + "}";
}
std::string Text(const CoreRegisterRow& r) {
  return "{.offset = " + std::to_string(r.offset) + ", .name = " + std::to_string(r.name) + "}";
}
std::string Text(std::uint16_t number) { return std::to_string(number); }
std::string Text(std::uint32_t number) { return std::to_string(number); }

template <typename Number, typename Value>
Number Narrow(Value value) {
  if (value > std::numeric_limits<Number>::max()) Fail("a number too large for the table: " + std::to_string(value));
  return static_cast<Number>(value);
}

// Rows of one table, sharing whole runs of rows that repeat.
template <typename Row>
class SharedRows {
 public:
  // Where `run` starts among the rows.
  std::uint32_t Add(const std::vector<Row>& run) {
    std::string key;
    for (const Row& row : run) key += Text(row) + '\n';
    const auto [found, added] = starts_.emplace(key, static_cast<std::uint32_t>(rows_.size()));
    if (added) rows_.insert(rows_.end(), run.begin(), run.end());
    return found->second;
  }
  const std::vector<Row>& Rows() const { return rows_; }

 private:
  std::map<std::string, std::uint32_t> starts_;
  std::vector<Row> rows_;
};

// The access-bank offsets of the core's registers, D8h-EFh and F3h-FFh,
// which the newer families keep at the same offsets under the same names
// (the K42's register summary from 3FD8h, the Q43's from 4D8h); F0h-F2h
// differ there (PCON0 on the K42). Every part gputils describes must agree
// on them, or the build fails.
constexpr std::uint32_t kCoreRegisterPage = 0xF00;
bool IsCoreOffset(unsigned offset) { return (offset >= 0xD8 && offset <= 0xEF) || (offset >= 0xF3 && offset <= 0xFF); }

class Generator {
 public:
  void AddDevice(const Entry& entry, const HeaderFacts& header) {
    for (unsigned offset = 0; offset < 0x100; ++offset) {
      if (!IsCoreOffset(offset)) continue;
      const auto found = header.registerNames.find(kCoreRegisterPage + offset);
      const std::string name = found == header.registerNames.end()
                                   ? ""
                                   : Preferred(found->second, p18dis::NamedRegister(kCoreRegisterPage + offset));
      coreNames_[offset].insert(name);
    }
    std::vector<RegisterRow> registers;
    for (const auto& [address, names] : header.registerNames) {
      std::uint16_t bits = kNoBits;
      if (const auto found = header.bitNames.find(address); found != header.bitNames.end()) {
        BitRow row{};
        for (unsigned bit = 0; bit < 8; ++bit) {
          const auto& bitNames = found->second[bit];
          row.names[bit] = bitNames.empty() ? kNoName : Name(Preferred(bitNames, p18dis::NamedBit(address, bit)));
        }
        bits = Narrow<std::uint16_t>(bitRows_.Add({row}));
      }
      registers.push_back(
          {Narrow<std::uint16_t>(address), Name(Preferred(names, p18dis::NamedRegister(address))), bits});
    }
    std::vector<ConfigurationByteRow> bytes;
    for (const ConfigurationByte& byte : entry.configuration) {
      std::vector<SettingRow> settings;
      for (const Setting& setting : byte.settings) {
        std::vector<OptionRow> options;
        unsigned mask = 0;
        for (const Option& option : setting.options) {
          options.push_back({Name(option.name), Narrow<std::uint8_t>(option.value)});
          mask |= option.value;
        }
        settings.push_back({Name(setting.name), Narrow<std::uint8_t>(mask),
                            Narrow<std::uint16_t>(optionRows_.Add(options)), Narrow<std::uint16_t>(options.size())});
      }
      bytes.push_back({byte.address, Narrow<std::uint8_t>(byte.gpasmValue),
                       Narrow<std::uint16_t>(settingRows_.Add(settings)), Narrow<std::uint8_t>(settings.size())});
    }
    const MemoryFacts& memory = entry.memory;
    devices_.emplace(DisplayName(entry),
                     DeviceRow{Name(DisplayName(entry)), memory.programBytes, Narrow<std::uint16_t>(memory.accessSplit),
                               memory.configurationFirst, memory.configurationLast, registerRows_.Add(registers),
                               Narrow<std::uint16_t>(registers.size()), configurationRows_.Add(bytes),
                               Narrow<std::uint8_t>(bytes.size())});
  }

  void AddOtherClass(const Entry& entry) { otherClass_.push_back(Name(DisplayName(entry))); }
  void AddWithoutData(const Entry& entry) { withoutData_.push_back(Name(DisplayName(entry))); }

  void Write(std::ostream& out) {
    out << "// Generated by p18dis-device-table from gputils' device data; do not edit.\n"
           "#include \"parts/device_table.h\"\n\n"
           "namespace p18dis::device_table {\nnamespace {\n\n";
    out << "constexpr char kNames[] =\n";
    std::vector<std::uint32_t> starts;
    std::uint32_t at = 0;
    for (const std::string& name : nameOrder_) {
      starts.push_back(at);
      at += static_cast<std::uint32_t>(name.size() + 1);
      out << "    \"" << name << "\\0\"\n";
    }
    starts.push_back(at);
    out << "    ;\n";
    WriteArray(out, "std::uint32_t", "kNameStarts", starts);
    WriteArray(out, "RegisterRow", "kRegisters", registerRows_.Rows());
    WriteArray(out, "BitRow", "kBits", bitRows_.Rows());
    WriteArray(out, "OptionRow", "kOptions", optionRows_.Rows());
    WriteArray(out, "SettingRow", "kSettings", settingRows_.Rows());
    WriteArray(out, "ConfigurationByteRow", "kConfigurationBytes", configurationRows_.Rows());
    std::vector<DeviceRow> devices;
    for (const auto& [name, device] : devices_) devices.push_back(device);
    WriteArray(out, "DeviceRow", "kDevices", devices);
    WriteArray(out, "NameId", "kOtherClassParts", otherClass_);
    WriteArray(out, "NameId", "kPartsWithoutData", withoutData_);
    WriteArray(out, "CoreRegisterRow", "kCoreRegisters", CoreRegisters());
    out << "}  // namespace\n\n"
           "const Table& Devices() {\n"
           "  static constexpr Table kTable{.names = {kNames, sizeof kNames - 1},\n"
           "                                .nameStarts = kNameStarts,\n"
           "                                .registers = kRegisters,\n"
           "                                .bits = kBits,\n"
           "                                .options = kOptions,\n"
           "                                .settings = kSettings,\n"
           "                                .configurationBytes = kConfigurationBytes,\n"
           "                                .devices = kDevices,\n"
           "                                .otherClassParts = kOtherClassParts,\n"
           "                                .partsWithoutData = kPartsWithoutData,\n"
           "                                .coreRegisters = kCoreRegisters};\n"
           "  return kTable;\n"
           "}\n\n"
           "}  // namespace p18dis::device_table\n";
  }

 private:
  // The name as parts are written: 18F4550, from gpasm's "18f4550".
  static std::string DisplayName(const Entry& entry) { return Upper(entry.names.back()); }

  NameId Name(const std::string& name) {
    const auto [found, added] = nameIds_.emplace(name, Narrow<NameId>(nameOrder_.size()));
    if (added) nameOrder_.push_back(name);
    if (found->second == kNoName) Fail("too many names for 16-bit name numbers");
    return found->second;
  }

  template <typename Row>
  static void WriteArray(std::ostream& out, const char* type, const char* name, const std::vector<Row>& rows) {
    out << "constexpr " << type << ' ' << name << "[] = {\n";
    for (const Row& row : rows) out << "    " << Text(row) << ",\n";
    // An empty array cannot be declared; a table that needs none keeps one unused row.
    if (rows.empty()) out << "    {}\n";
    out << "};\n\n";
  }

  // The core's registers, which every part names alike.
  std::vector<CoreRegisterRow> CoreRegisters() {
    std::vector<CoreRegisterRow> rows;
    for (const auto& [offset, names] : coreNames_) {
      if (names.size() != 1 || names.begin()->empty()) {
        Fail("the parts name the core register at access-bank offset " + std::to_string(offset) + " differently");
      }
      rows.push_back({Narrow<std::uint8_t>(offset), Name(*names.begin())});
    }
    return rows;
  }

  std::map<std::string, NameId> nameIds_;
  std::vector<std::string> nameOrder_;
  std::map<unsigned, std::set<std::string>> coreNames_;  // by access-bank offset
  SharedRows<RegisterRow> registerRows_;
  SharedRows<BitRow> bitRows_;
  SharedRows<OptionRow> optionRows_;
  SharedRows<SettingRow> settingRows_;
  SharedRows<ConfigurationByteRow> configurationRows_;
  std::map<std::string, DeviceRow> devices_;  // by name, as the table is searched
  std::vector<NameId> otherClass_;
  std::vector<NameId> withoutData_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) Fail("usage: p18dis-device-table GPASM_S_OUTPUT HEADER_DIRECTORY OUTPUT_CPP");
  const std::filesystem::path headers = argv[2];
  Generator generator;
  std::size_t described = 0;
  for (const Entry& entry : ReadEntries(argv[1])) {
    if (entry.names.empty()) continue;
    if (entry.partClass != "PIC16E") {
      generator.AddOtherClass(entry);
      continue;
    }
    const std::filesystem::path header = headers / entry.header;
    if (entry.header.empty() || !std::filesystem::exists(header)) {
      generator.AddWithoutData(entry);
      continue;
    }
    generator.AddDevice(entry, ReadHeader(header));
    ++described;
  }
  if (described == 0) Fail(std::string("no PIC18 part with a header in ") + argv[1] + " and " + argv[2]);
  std::ofstream out(argv[3]);
  generator.Write(out);
  out.close();
  if (!out) Fail(std::string("cannot write ") + argv[3]);
  return 0;
}
