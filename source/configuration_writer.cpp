/*
 * Writes an image's configuration bytes, first as CONFIG lines when they can all be given as
 * settings, then as DW or DB for the bytes those lines do not cover. The data lines carry the
 * settings in their comments. An ORG goes before each run of data that does not continue the one
 * before.
 */
#include "source/configuration_writer.h"

#include <span>
#include <string>

#include "base/text_format.h"

namespace p18dis {
namespace {

// Empty both for an address the part does not describe and for a byte without settings, so callers
// need not tell them apart.
std::span<const ConfigurationSetting> SettingsOf(const Part& part, ByteAddress address) {
  const ConfigurationByte* byte = part.ConfigurationByteAt(address);
  if (!byte) return {};
  return byte->settings;
}

// "CONFIG1H: FOSC = HS, FCMEN = OFF": the byte at `address` as its settings read.
std::string SpeltSettings(const Program& program, ByteAddress address) {
  const Part& part = program.part;
  // A pack names the bytes it defines; one it does not is a byte all the same.
  const bool packed = !part.PackFile().empty();
  std::string text(part.ConfigurationRegister(address).value_or(packed ? "an unnamed configuration byte" : ""));
  const auto value = program.configuration.At(address);
  if (!value) return text + " stays erased (FFh)";
  const ConfigurationByte* byte = part.ConfigurationByteAt(address);
  if (!byte || byte->settings.empty()) return text;
  text += ":";
  for (const ConfigurationSetting& setting : byte->settings) {
    text += (&setting == &byte->settings.front() ? " " : ", ") + std::string(setting.name) + " = ";
    const ConfigurationOption* option = setting.OptionOf(*value);
    // Bits that match no option are shown in place, unshifted: 35h under a mask of 0Fh reads "05h,
    // no option".
    text += option ? std::string(option->name) : HexText(*value & setting.mask, 2) + "h, no option";
  }
  const std::uint8_t unset = byte->UnsetBits();
  // Compares only the bits in `unset`: with 80h there, a value of 85h and a default of 05h, the
  // note gives 80h against 00h.
  if (((*value ^ byte->defaultValue) & unset) != 0) {
    text += "; other bits " + HexText(*value & unset, 2) +
            (packed ? "h, where the pack's default is " : "h, where gpasm writes ") +
            HexText(byte->defaultValue & unset, 2) + "h";
  }
  return text;
}

void WriteSettings(const Program& program, SourceLines& lines) {
  for (const ConfigurationByte& byte : program.part.ConfigurationBytes()) {
    if (byte.settings.empty()) continue;
    std::string line = "\tCONFIG\t";
    for (const ConfigurationSetting& setting : byte.settings) {
      if (&setting != &byte.settings.front()) line += ", ";
      // Needs a defined value and a matching option for every setting, as both are dereferenced
      // unchecked; hence it is called only under `asSettings`.
      line += std::string(setting.name) + " = " +
              std::string(setting.OptionOf(*program.configuration.At(byte.address))->name);
    }
    lines.Add(line + "\t; " + std::string(byte.name));
  }
}

}  // namespace

void WriteConfiguration(const Program& program, const ListedPart& listed, SourceLines& lines) {
  const Configuration& configuration = program.configuration;
  if (!configuration.Defined()) return;
  lines.Part();
  lines.Add("; Configuration");
  if (configuration.asSettings) WriteSettings(program, lines);
  // Program memory holds whole words; beyond it, configuration bytes stand
  // alone, where gpasm takes them so for the part the source is listed for.
  const RegionWidth width = configuration.first < kProgramMemoryEnd ? RegionWidth::Words : RegionWidth::Bytes;
  const auto settings = [&](ByteAddress address) { return !SettingsOf(program.part, address).empty(); };
  std::optional<ByteAddress> next;
  // Both ends are included, and gaps between them are passed over below.
  for (ByteAddress address = configuration.first; address <= configuration.last; address += 1) {
    const bool inWords = !listed.TakesBytesAt(address, width);
    const ByteAddress start = inWords ? WordStart(address) : address;
    const ByteAddress end = inWords ? WordLast(address) : address;
    // A word is written once, at its first defined byte. If only the high byte is defined, it is
    // written on that byte's turn, but from the word's start.
    if (!configuration.At(address) || (inWords && address != start && configuration.At(start))) continue;
    // A word is left out only if CONFIG lines cover both its bytes; otherwise both are written
    // here, even the one already given as a setting.
    if (configuration.asSettings && settings(start) && (!inWords || settings(end))) continue;
    // `next` is empty before the first line, so that one always gets its ORG.
    if (next != start) lines.Add(Org(start));
    next = end + 1;
    if (inWords) {
      // An undefined half counts as erased: a lone high byte of 28h gives 28FFh.
      const auto word = static_cast<std::uint32_t>(configuration.At(end).value_or(0xFF) << 8 |
                                                   configuration.At(start).value_or(0xFF));
      lines.Add("\tDW\t" + QuotedHexText(word, 4) + "\t; " + SpeltSettings(program, start) + "; " +
                SpeltSettings(program, end));
    } else {
      lines.Add("\tDB\t" + QuotedHexText(*configuration.At(start), 2) + "\t; " + SpeltSettings(program, start));
    }
  }
}

}  // namespace p18dis
