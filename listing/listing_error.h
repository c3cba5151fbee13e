// The failures of a listing and their messages, as the user reads them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace p18dis {

// Raised when a file cannot be opened or read, or a field is not
// hexadecimal text; what() is the message shown to the user.
class ListingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message for a file that could not be opened, from the system's error number.
std::string OpenFailureMessage(int errorNumber);

// "I/O error N": any read or close failure, and open failures without a message of their own.
std::string IoErrorMessage(int errorNumber);

// "'$XY' is not a valid integer value" for the field text `digits`.
std::string ConversionFailureMessage(std::string_view digits);

}  // namespace p18dis
