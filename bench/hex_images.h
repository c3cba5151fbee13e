// Deterministic Intel HEX images for benchmarks: the same bytes on every
// machine and every run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// An image of `kilobytes` of program memory holding random words, in
// 16-byte records, with an extended linear address record every 64 KB.
void ProgramImage(std::uint32_t kilobytes, const TextOutput& output);

// `words` as program memory from address 0 on, in 16-byte records.
void WordsImage(const std::vector<std::uint16_t>& words, const TextOutput& output);

// An image that touches everything the source form must handle: every
// region of PIC18 memory; extended segment and linear addresses; records
// out of order, overlapping and of odd counts; every two-word instruction
// with good and bad second words; branches that land on a line, past the
// image, within a two-word instruction and below address 0; random words
// from `seed` in between.
void MixedImage(std::uint32_t seed, const TextOutput& output);

// A device pack's file (edc/PIC18F57Q99.PIC) of about `kilobytes`, in the
// schema the real ones use and as they are laid out: the newer core's
// registers of every bank, each with its bits in the data sheet's mode and
// another, and configuration bytes whose fields list every value, as the
// largest real files do.
void DeviceFile(std::uint32_t kilobytes, const TextOutput& output);

// The whole of a generated image as one text.
std::string Collect(const std::function<void(const TextOutput&)>& generate);

}  // namespace p18dis::bench
