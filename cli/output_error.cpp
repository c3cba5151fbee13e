/*
 * Turns an errno value into the text of a thrown OutputError.
 */
#include "cli/output_error.h"

#include <cstring>

namespace p18dis {

void ThrowOutputError(const std::string& what, int errorNumber) {
  throw OutputError(what + ": " + std::strerror(errorNumber));
}

}  // namespace p18dis
