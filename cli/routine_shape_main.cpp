// p18dis-routine-shape: prints the shape of the routines that start at the
// given byte addresses of an image, as the runtime signatures are written
// (see analysis/runtime_signatures.h). A tool for whoever adds a signature.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/analyse.h"
#include "analysis/routine_shape.h"
#include "base/input_error.h"
#include "hex/file_byte_source.h"
#include "hex/memory_image.h"
#include "parts/part_lookup.h"

int main(int argc, char** argv) {
  using namespace p18dis;
  if (argc < 4) {
    std::fprintf(stderr, "usage: p18dis-routine-shape FILE.hex PART ADDRESS...\n");
    return 2;
  }
  try {
    FileByteSource input(argv[1]);
    const MemoryImage image = ReadMemoryImage(input);
    const Part part = ChoosePart({LookUpPart(argv[2]).part, argv[1], {}}).part;
    const Program program = Analyse(image, part);
    for (int i = 3; i < argc; ++i) {
      const std::uint32_t address = static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 16));
      const std::optional<std::size_t> item = program.IndexAt(WordAddressOf(ByteAddress(address)).Value());
      const std::optional<std::string> shape = item ? RoutineShape(program, *item) : std::nullopt;
      std::printf("%06X\t%s\n", address, shape ? shape->c_str() : "(no shape: no routine starts there)");
    }
  } catch (const InputError& error) {
    std::fprintf(stderr, "p18dis-routine-shape: %s\n", error.what());
    return 1;
  }
  return 0;
}
