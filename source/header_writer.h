// The head of a source: what it is made from and for which part, what the
// image does that a reader should know, the directives gpasm needs, and
// every name the instructions use, so that no include file is needed.
#pragma once

#include <string>

#include "model/program.h"
#include "source/listed_part.h"
#include "source/source_lines.h"
#include "source/write_source.h"

namespace p18dis {

// "Written for the 18F4550, which the file name names.": why a source is for its part.
std::string WhyThisPart(const std::string& name, PartReason reason);

void WriteHeader(const Program& program, const SourceOptions& options, const ListedPart& listed, SourceLines& lines);
void WriteSymbols(const Program& program, SourceLines& lines);

}  // namespace p18dis
