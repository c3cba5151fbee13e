// Microbenchmarks of the decoder and the listing, in words per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/hex_images.h"
#include "decoder/decode_word.h"
#include "listing/list_hex_file.h"

namespace p18dis::bench {
namespace {

// Takes the lines the way a writer would, without the cost of any device.
class CountingSink : public LineSink {
 public:
  void Append(std::string_view line) override { bytes += line.size() + 1; }
  std::size_t bytes = 0;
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

void BM_ListHexFile(benchmark::State& run) {
  const auto path = std::filesystem::temp_directory_path() / "p18dis-bench-full.hex";
  const std::string image = Collect(FullImage);
  std::ofstream(path, std::ios::binary) << image;
  for (auto _ : run) {
    DecoderState state;
    CountingSink sink;
    ListHexFile(path.string(), sink, state);
    benchmark::DoNotOptimize(sink.bytes);
  }
  std::filesystem::remove(path);
  run.SetItemsProcessed(run.iterations() * 0x10000);
  run.SetBytesProcessed(run.iterations() * static_cast<std::int64_t>(image.size()));
  run.SetLabel("items = words of the 128 KB image");
}
BENCHMARK(BM_ListHexFile);

}  // namespace
}  // namespace p18dis::bench

BENCHMARK_MAIN();
