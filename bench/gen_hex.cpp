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
      "       p18dis-gen-hex stress MB OUT.hex   about MB megabytes of random 16-byte records\n"
      "       p18dis-gen-hex lines N OUT.hex     records whose listing has exactly N lines\n",
      stderr);
  return 2;
}

bool ParseCount(const char* text, std::uint64_t& count) {
  char* end = nullptr;
  count = std::strtoull(text, &end, 10);
  return *text != '\0' && *end == '\0' && count > 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace p18dis::bench;
  std::uint64_t count = 0;
  const bool full = argc == 3 && std::strcmp(argv[1], "full") == 0;
  const bool sized = argc == 4 && (std::strcmp(argv[1], "stress") == 0 || std::strcmp(argv[1], "lines") == 0) &&
                     ParseCount(argv[2], count);
  if (!full && !sized) return Usage();

  const char* path = argv[argc - 1];
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    std::perror(path);
    return 1;
  }
  const TextOutput output = [file](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), file); };
  if (full) FullImage(output);
  else if (argv[1][0] == 's') StressImage(count, output);
  else LinesImage(count, output);
  if (std::ferror(file) || std::fclose(file) != 0) {
    std::perror(path);
    return 1;
  }
  return 0;
}
