// The labels the source writes: the reader's name for an address where the
// notes give one, else the label p18dis makes for it.
#pragma once

#include <string>

#include "base/labels.h"
#include "base/text_format.h"
#include "model/program.h"

namespace p18dis {

inline char* WriteCodeLabel(char* out, const Program& program, WordAddress word) {
  if (const std::string* name = program.NameAt(ByteAddressOf(word))) return WriteText(out, *name);
  return WriteCodeLabel(out, word);
}

inline char* WriteDataLabel(char* out, const Program& program, ByteAddress byte) {
  if (const std::string* name = program.NameAt(byte)) return WriteText(out, *name);
  return WriteDataLabel(out, byte);
}

inline char* WriteDataLabel(char* out, const Program& program, WordAddress word) {
  return WriteDataLabel(out, program, ByteAddressOf(word));
}

}  // namespace p18dis
