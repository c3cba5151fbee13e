#include "source/write_source.h"

#include "source/header_writer.h"
#include "source/listed_part.h"
#include "source/other_memory_writer.h"
#include "source/program_memory_writer.h"
#include "source/source_lines.h"

namespace p18dis {

void WriteSource(const Program& program, const SourceOptions& options, LineSink& sink) {
  SourceLines lines(sink);
  const ListedPart listed = ListedPartOf(program);
  WriteHeader(program, options, listed, lines);
  WriteSymbols(program, lines);
  WriteProgramMemory(program, lines, options.addressLines);
  WriteOtherMemory(program, listed, lines);
  lines.Add("\tEND");
}

}  // namespace p18dis
