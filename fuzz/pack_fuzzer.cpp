// libFuzzer target: reads arbitrary bytes as a device pack's file, and
// writes the source of a small program for the part it describes, whatever
// names and descriptions it gives, checking what every source must satisfy.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/analyse.h"
#include "base/input_error.h"
#include "base/line_sink.h"
#include "hex/memory_image.h"
#include "packs/pack_device.h"
#include "packs/pack_library.h"
#include "parts/part.h"
#include "source/write_source.h"
#include "support/label_check.h"

namespace {

// A program that meets what a pack names: the access bank's registers and
// RAM, a bit of each, a bank's register, a vector table, the configuration,
// the ID locations and the EEPROM.
const p18dis::MemoryImage& Program() {
  static const p18dis::MemoryImage image = [] {
    p18dis::MemoryImage made;
    const auto words = [&](std::uint32_t address, std::initializer_list<std::uint16_t> values) {
      for (const std::uint16_t value : values) {
        made.Put(address++, static_cast<std::uint8_t>(value & 0xFF));
        made.Put(address++, static_cast<std::uint8_t>(value >> 8));
      }
    };
    words(0x0, {0xEF80, 0xF000});                                                         // GOTO 100h
    for (std::uint32_t entry = 0; entry < 40; ++entry) words(0x8 + 2 * entry, {0x0080});  // vectors to 200h
    words(0x100, {0x0103, 0x6F1D, 0x81F3, 0xA4D8, 0x6E11, 0xC511, 0xF4BF, 0x0012});
    words(0x200, {0x0011});
    for (std::uint32_t at = 0x300000; at < 0x300030; ++at) made.Put(at, static_cast<std::uint8_t>(at * 37));
    for (std::uint32_t at = 0x200000; at < 0x200010; ++at) made.Put(at, 0x5A);
    for (std::uint32_t at = 0x380001; at < 0x380005; ++at) made.Put(at, 0xA5);
    return made;
  }();
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<const p18dis::PackDevice> device;
  try {
    device = std::make_shared<const p18dis::PackDevice>(p18dis::ReadPackDevice(xml));
  } catch (const p18dis::InputError&) {
    return 0;
  }
  const p18dis::Part part = p18dis::Part::FromPack("18F16Q99", {device, "PIC18F-X_DFP 1.0.0", "fuzz.PIC"});
  p18dis::TextSink sink("\n", 1024);
  p18dis::WriteSource(p18dis::Analyse(Program(), part), {"fuzz.hex", p18dis::PartReason::Asked}, sink);
  const std::string problem = p18dis::testing::LabelProblem(sink.Take());
  if (!problem.empty()) {
    std::fprintf(stderr, "invariant broken: labels named are labels defined: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
