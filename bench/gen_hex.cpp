// p18dis-gen-hex: writes the deterministic benchmark images.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/hex_images.h"

namespace {

int Usage() {
  std::fputs(
      "Usage: p18dis-gen-hex full OUT.hex        128 KB program memory, extended address at 64 KB\n"
      "       p18dis-gen-hex program KB OUT.hex  KB kilobytes of program memory (2048: all of it)\n"
      "       p18dis-gen-hex stress MB OUT.hex   about MB megabytes of random 16-byte records\n"
      "       p18dis-gen-hex lines N OUT.hex     records whose listing has exactly N lines\n"
      "       p18dis-gen-hex mixed SEED OUT.hex  every case the source form handles, from SEED\n"
      "       p18dis-gen-hex pack KB OUT.PIC     a device pack's file of about KB kilobytes\n",
      stderr);
  // Status 2 marks a wrong command line; failures on the output file give 1.
  return 2;
}

// Takes the text only when strtoull reads it to its end: "12x" and "" fail, and so does "0", as a
// count must be positive.
bool ParseCount(const char* text, std::uint64_t& count) {
  char* end = nullptr;
  count = std::strtoull(text, &end, 10);
  return *text != '\0' && *end == '\0' && count > 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace p18dis::bench;
  std::uint64_t count = 0;
  const std::string kind = argc > 1 ? argv[1] : "";
  const bool full = argc == 3 && kind == "full";
  // ParseCount stands last, so it reads argv[2] only once argc and the kind fit; for "full",
  // `count` stays 0 and goes unused.
  const bool sized = argc == 4 &&
                     (kind == "program" || kind == "stress" || kind == "lines" || kind == "mixed" || kind == "pack") &&
                     ParseCount(argv[2], count);
  if (!full && !sized) return Usage();

  // The path is the last argument in both shapes: argv[2] after "full", argv[3] after a kind and
  // its count.
  const char* path = argv[argc - 1];
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    std::perror(path);
    return 1;
  }
  // A failed write is not tested here: it sets the stream's error flag, which stays set until
  // ferror reads it after the last piece.
  const TextOutput output = [file](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), file); };
  if (full) FullImage(output);
  else if (kind == "program") ProgramImage(static_cast<std::uint32_t>(count), output);
  else if (kind == "stress") StressImage(count, output);
  else if (kind == "lines") LinesImage(count, output);
  else if (kind == "pack") DeviceFile(static_cast<std::uint32_t>(count), output);
  else MixedImage(static_cast<std::uint32_t>(count), output);
  // Closing writes out what stdio still buffers, so a full disk may show only in fclose's result.
  if (std::ferror(file) || std::fclose(file) != 0) {
    std::perror(path);
    return 1;
  }
  return 0;
}
