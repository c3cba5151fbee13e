#include "source/other_memory_writer.h"

#include <optional>
#include <string>

#include "base/text_format.h"
#include "source/configuration_writer.h"

namespace p18dis {
namespace {

// Data directives put this many bytes on a line.
constexpr std::size_t kBytesPerLine = 8;

// Writes `run` after an ORG unless it follows `next`; returns the address
// after it. Where gpasm takes no lone byte there, the run is written in
// whole words, a byte the image lacks as erased (FFh).
ByteAddress WriteRun(const ByteRun& run, const ListedPart& listed, std::optional<ByteAddress> next,
                     SourceLines& lines) {
  ByteAddress first = run.first;
  std::vector<std::uint8_t> bytes = run.bytes;
  if (!listed.TakesBytesAt(first, run.region->width)) {
    if (!StartsWord(first)) bytes.insert(bytes.begin(), 0xFF);
    if (StartsWord(run.Last())) bytes.push_back(0xFF);
    first = WordStart(first);
  }
  if (next != first) lines.Add(Org(first));
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text += (text.empty() ? "\tDB\t" : ",") + QuotedHexText(bytes[i], 2);
    if ((i + 1) % kBytesPerLine == 0 || i + 1 == bytes.size()) {
      lines.Add(text);
      text.clear();
    }
  }
  return first + static_cast<std::uint32_t>(bytes.size());
}

}  // namespace

void WriteOtherMemory(const Program& program, const ListedPart& listed, SourceLines& lines) {
  const MemoryRegion* shown = nullptr;
  std::optional<ByteAddress> next;  // the address that follows the last byte written
  for (std::size_t i = 0; i <= program.otherBytes.size(); ++i) {
    if (i == program.configurationPlace) {
      WriteConfiguration(program, listed, lines);
      shown = nullptr;
      next.reset();
    }
    if (i == program.otherBytes.size()) break;
    const ByteRun& run = program.otherBytes[i];
    if (run.region != shown) {
      lines.Part();
      lines.Add("; " + std::string(run.region->name));
      shown = run.region;
    }
    next = WriteRun(run, listed, next, lines);
  }
}

}  // namespace p18dis
