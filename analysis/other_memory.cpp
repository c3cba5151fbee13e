#include "analysis/other_memory.h"

#include <algorithm>

namespace p18dis {
namespace {

// Whether CONFIG settings give back every byte of the configuration: the
// image defines every byte that has settings, each setting holds one of its
// options, and every other bit is as gpasm writes it.
bool AsSettings(const Configuration& configuration, const Part& part) {
  // gpasm writes CONFIG settings as gputils' device data gives them, and no other.
  if (!part.NamedByGputils()) return false;
  bool anySettings = false;
  for (const ConfigurationByte& byte : part.ConfigurationBytes()) {
    if (byte.settings.empty()) continue;
    anySettings = true;
    const auto value = configuration.At(byte.address);
    if (!value || ((*value ^ byte.defaultValue) & byte.UnsetBits()) != 0) return false;
    for (const ConfigurationSetting& setting : byte.settings) {
      if (!setting.OptionOf(*value)) return false;
    }
  }
  return anySettings;
}

// Whether the configuration turns the extended instruction set on.
bool SetsExtendedInstructions(const Configuration& configuration, const Part& part) {
  for (const ConfigurationByte& byte : part.ConfigurationBytes()) {
    const auto value = configuration.At(byte.address);
    for (const ConfigurationSetting& setting : byte.settings) {
      if (setting.name != kExtendedInstructionSetting || !value) continue;
      const ConfigurationOption* option = setting.OptionOf(*value);
      if (option && option->name == "ON") return true;
    }
  }
  return false;
}

Configuration ConfigurationOf(const MemoryImage& image, const Part& part) {
  Configuration configuration;
  configuration.first = part.ConfigurationFirst();
  configuration.last = part.ConfigurationLast();
  for (ByteAddress address = configuration.first;; address += 1) {
    configuration.bytes.push_back(image.At(address.Value()));
    if (address == configuration.last) break;
  }
  configuration.asSettings = AsSettings(configuration, part);
  return configuration;
}

// The bytes `first` to `last`, which the image defines, from an even
// address (where gpasm starts DB), and in a region of words to the end of a
// whole word; a byte added that the image lacks reads as erased (FFh).
ByteRun RunOf(const MemoryImage& image, const MemoryRegion& region, ByteAddress first, ByteAddress last) {
  ByteRun run{&region, WordStart(first), {}};
  const ByteAddress stop = region.width == RegionWidth::Words ? WordLast(last) : last;
  for (ByteAddress address = run.first;; address += 1) {
    run.bytes.push_back(image.At(address.Value()).value_or(0xFF));
    if (address == stop) break;
  }
  return run;
}

// The first byte the image defines after `address`; none after the last address there is.
std::optional<ByteAddress> DefinedAfter(const MemoryImage& image, ByteAddress address) {
  if (address == ByteAddress(0xFFFFFFFF)) return std::nullopt;
  const std::optional<std::uint32_t> next = image.NextDefined(address.Value() + 1);
  return next ? std::optional(ByteAddress(*next)) : std::nullopt;
}

}  // namespace

void ReadTheOtherMemory(const MemoryImage& image, Program& program) {
  Configuration& configuration = program.configuration;
  configuration = ConfigurationOf(image, program.part);
  program.extendedInstructions = SetsExtendedInstructions(configuration, program.part);
  program.overlaps = image.Overlaps();

  // The configuration stands in its place among the other regions, or
  // first where it lies in program memory.
  bool placed = configuration.first < kProgramMemoryEnd;
  program.configurationPlace = 0;
  std::vector<ByteRun>& runs = program.otherBytes;
  for (auto first = DefinedAfter(image, kProgramMemoryEnd - 1); first;) {
    if (!placed && *first >= configuration.first) {
      placed = true;
      if (*first <= configuration.last) {
        program.configurationPlace = runs.size();
        first = DefinedAfter(image, configuration.last);
        continue;
      }
    }
    const MemoryRegion& region = RegionOf(program.part.Regions(), *first);
    const ByteAddress end = placed ? region.last : std::min(region.last, configuration.first - 1);
    ByteAddress last = *first;
    while (last < end && image.At((last + 1).Value())) last += 1;
    runs.push_back(RunOf(image, region, *first, last));
    first = DefinedAfter(image, last);
  }
  if (!placed) program.configurationPlace = runs.size();
}

}  // namespace p18dis
