/*
 * Maps errno values to fixed wording, some sharing one text, and leaves the rest to a number:
 * ENOENT and ENOTDIR both read "File not found", while an unlisted 5 gives "I/O error 5".
 */
#include "base/input_error.h"

#include <cerrno>

namespace p18dis {

std::string OpenFailureMessage(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR: return "File not found";
    case ENAMETOOLONG: return "Invalid filename";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EACCES: return "File access denied";
    default: return IoErrorMessage(errorNumber);
  }
}

std::string IoErrorMessage(int errorNumber) { return "I/O error " + std::to_string(errorNumber); }

std::string ConversionFailureMessage(std::string_view digits) {
  return "'$" + std::string(digits) + "' is not a valid integer value";
}

}  // namespace p18dis
