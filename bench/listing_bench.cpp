// Microbenchmarks of the decoder and the listing, in words per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "analysis/analyse.h"
#include "analysis/runtime_routines.h"
#include "base/line_sink.h"
#include "bench/hex_images.h"
#include "decoder/decode_word.h"
#include "decoder/word_text_writer.h"
#include "hex/byte_source.h"
#include "hex/memory_image.h"
#include "listing/list_hex_file.h"
#include "listing/part_spelling.h"
#include "packs/pack_device.h"
#include "parts/part_lookup.h"
#include "source/write_source.h"

namespace p18dis::bench {
namespace {

// Takes the lines the way the lister's writer does, without the cost of any device.
class CountingSink : public LineSink {
 public:
  CountingSink() : LineSink("\n") {}
  std::size_t bytes = 0;

 private:
  void Drain(std::string_view lines) override { bytes += lines.size(); }
};

void BM_DecodeWord(benchmark::State& run) {
  for (auto _ : run) {
    DecoderState state;
    std::size_t length = 0;
    for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
      length += DecodeWord(static_cast<std::uint16_t>(word), state).size();
    }
    benchmark::DoNotOptimize(length);
  }
  run.SetItemsProcessed(run.iterations() * 0x10000);
  run.SetLabel("items = words");
}
BENCHMARK(BM_DecodeWord);

// The listing's own path to the same texts.
void BM_WordTextWriter(benchmark::State& run) {
  const WordTextWriter& writer = WordTextWriter::Instance();
  char text[WordTextWriter::kRoom];
  for (auto _ : run) {
    DecoderState state;
    std::size_t length = 0;
    for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
      length += static_cast<std::size_t>(writer.Write(text, static_cast<std::uint16_t>(word), state) - text);
    }
    benchmark::DoNotOptimize(length);
  }
  run.SetItemsProcessed(run.iterations() * 0x10000);
  run.SetLabel("items = words");
}
BENCHMARK(BM_WordTextWriter);

void BM_ListHexFile(benchmark::State& run) {
  const auto path = std::filesystem::temp_directory_path() / "p18dis-bench-full.hex";
  const std::string image = Collect(FullImage);
  std::ofstream(path, std::ios::binary) << image;
  for (auto _ : run) {
    DecoderState state;
    CountingSink sink;
    ListHexFile(path.string(), sink, state);
    sink.Flush();
    benchmark::DoNotOptimize(sink.bytes);
  }
  std::filesystem::remove(path);
  run.SetItemsProcessed(run.iterations() * 0x10000);
  run.SetBytesProcessed(run.iterations() * static_cast<std::int64_t>(image.size()));
  run.SetLabel("items = words of the 128 KB image");
}
BENCHMARK(BM_ListHexFile);

// The phases of --source on the 128 KB image: reading its memory image,
// analysing the program, and writing the source.
void BM_SourcePhases(benchmark::State& run) {
  const std::string text = Collect(FullImage);
  const Part part = *LookUpPart(kDefaultProcessor).part;
  for (auto _ : run) {
    MemoryByteSource input(text);
    const MemoryImage image = ReadMemoryImage(input);
    const Program program = Analyse(image, part);
    CountingSink sink;
    WriteSource(program, {"full.hex", PartReason::Default}, sink);
    sink.Flush();
    benchmark::DoNotOptimize(sink.bytes);
  }
  run.SetItemsProcessed(run.iterations() * 0x10000);
  run.SetLabel("items = words of the 128 KB image");
}
BENCHMARK(BM_SourcePhases)->Unit(benchmark::kMillisecond);

// The runtime routines' matching alone, of --source's phases, on the 128 KB
// image, or on the image P18DIS_BENCH_IMAGE names (for P18DIS_BENCH_PART),
// such as a compiler's real build; beside the whole --source of the same.
std::string BenchImageText() {
  const char* file = std::getenv("P18DIS_BENCH_IMAGE");
  if (!file) return Collect(FullImage);
  std::ifstream input(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), {}};
}
Part BenchPart() {
  const char* part = std::getenv("P18DIS_BENCH_PART");
  return *LookUpPart(part ? part : kDefaultProcessor).part;
}

void BM_SourceOfTheBenchImage(benchmark::State& run) {
  const std::string text = BenchImageText();
  const Part part = BenchPart();
  for (auto _ : run) {
    MemoryByteSource input(text);
    const Program program = Analyse(ReadMemoryImage(input), part);
    CountingSink sink;
    WriteSource(program, {"bench.hex", PartReason::Default}, sink);
    sink.Flush();
    benchmark::DoNotOptimize(sink.bytes);
  }
}
BENCHMARK(BM_SourceOfTheBenchImage)->Unit(benchmark::kMillisecond);

void BM_NameTheRuntime(benchmark::State& run) {
  const std::string text = BenchImageText();
  MemoryByteSource input(text);
  Program program = Analyse(ReadMemoryImage(input), BenchPart());
  std::size_t named = 0;
  for (auto _ : run) {
    // Every candidate is shaped again, those the start-up named too: the most it may cost.
    program.runtimeRoutines.clear();
    NameTheRuntime(program);
    named = program.runtimeRoutines.size();
  }
  run.SetLabel(std::to_string(named) + " routines named");
}
BENCHMARK(BM_NameTheRuntime)->Unit(benchmark::kMillisecond);

// A part's facts as --processor loads them, from its name as the user gives it.
void BM_LoadPart(benchmark::State& run) {
  for (auto _ : run) benchmark::DoNotOptimize(LookUpPart("PIC18F4550"));
}
BENCHMARK(BM_LoadPart)->Unit(benchmark::kMicrosecond);

// The listing's tables of texts for a named part, built once per run of the lister.
void BM_PartListingWriter(benchmark::State& run) {
  const Part part = *LookUpPart("18F4550").part;
  for (auto _ : run) {
    const PartListingSpelling spelling(part);
    const WordTextWriter writer(spelling);
    benchmark::DoNotOptimize(&writer);
  }
}
BENCHMARK(BM_PartListingWriter)->Unit(benchmark::kMicrosecond);

// A part's facts from a device pack's file as large as the largest real
// one (2.5 MB), read and made a part, as --source with a pack does once.
void BM_PartFromPack(benchmark::State& run) {
  const std::string xml = Collect([](const TextOutput& output) { DeviceFile(2560, output); });
  for (auto _ : run) {
    const auto device = std::make_shared<const PackDevice>(ReadPackDevice(xml));
    benchmark::DoNotOptimize(Part::FromPack("18F57Q99", {device, "PIC18F-X_DFP 1.0.0", "PIC18F57Q99.PIC"}));
  }
  run.SetBytesProcessed(run.iterations() * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(BM_PartFromPack)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace p18dis::bench

BENCHMARK_MAIN();
