// Deterministic Intel HEX images for benchmarks: the same bytes on every
// machine and every run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace p18dis::bench {

// Receives the generated text piece by piece, so that images of any size stream to disk.
using TextOutput = std::function<void(std::string_view)>;

// The largest PIC18 program memory, 128 KB of random words: 65,536 words in
// 16-byte records, with an extended linear address record at 64 KB.
void FullImage(const TextOutput& output);

// About `megabytes` of 16-byte data records holding random words; the
// 16-bit addresses wrap around and repeat.
void StressImage(std::uint64_t megabytes, const TextOutput& output);

// Records whose listing has exactly `lines` lines: random one-word instructions.
void LinesImage(std::uint64_t lines, const TextOutput& output);

// The whole of a generated image as one text.
std::string Collect(const std::function<void(const TextOutput&)>& generate);

}  // namespace p18dis::bench
