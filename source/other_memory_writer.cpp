#include "source/other_memory_writer.h"

#include <optional>
#include <string>

#include "base/text_format.h"
#include "source/configuration_writer.h"

namespace p18dis {
namespace {

// Data directives put this many bytes on a line.
constexpr std::size_t kBytesPerLine = 8;

// Writes `run` after an ORG unless it follows `next`; returns the address after it.
ByteAddress WriteRun(const ByteRun& run, std::optional<ByteAddress> next, SourceLines& lines) {
  if (next != run.first) lines.Add(Org(run.first));
  std::string text;
  for (std::size_t i = 0; i < run.bytes.size(); ++i) {
    text += (text.empty() ? "\tDB\t" : ",") + QuotedHexText(run.bytes[i], 2);
    if ((i + 1) % kBytesPerLine == 0 || i + 1 == run.bytes.size()) {
      lines.Add(text);
      text.clear();
    }
  }
  return run.Last() + 1;
}

}  // namespace

void WriteOtherMemory(const Program& program, SourceLines& lines) {
  const MemoryRegion* shown = nullptr;
  std::optional<ByteAddress> next;  // the address that follows the last byte written
  for (std::size_t i = 0; i <= program.otherBytes.size(); ++i) {
    if (i == program.configurationPlace) {
      WriteConfiguration(program, lines);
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
    next = WriteRun(run, next, lines);
  }
}

}  // namespace p18dis
