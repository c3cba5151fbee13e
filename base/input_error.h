// The failures to read an input, a HEX file, and their messages as the user
// reads them: every form raises them alike.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace p18dis {

// Raised when a file cannot be opened or read, a field is not hexadecimal
// text, or a record is not sound where a form needs every record whole.
class InputError : public std::runtime_error {
 public:
  explicit InputError(const std::string& message, std::size_t line = 0)
      : std::runtime_error(message), message_(message), line_(line) {}
  // The message shown to the user, whole: unlike what(), it is not cut at a
  // NUL byte that a malformed field may hold.
  const std::string& message() const { return message_; }
  // The line of the text that holds the fault, counted from 1; 0 for a
  // fault of the file as a whole, such as one that cannot be read.
  std::size_t line() const { return line_; }

 private:
  std::string message_;
  std::size_t line_;
};

// The messages for a name that is no file to list, where only regular files are.
inline constexpr const char* kFolderMessage = "Is a folder";
inline constexpr const char* kNotRegularMessage = "Not a regular file";

// The message for a file that could not be opened, from the system's error number.
std::string OpenFailureMessage(int errorNumber);

// "I/O error N": any read or close failure, and open failures without a message of their own.
std::string IoErrorMessage(int errorNumber);

// "'$XY' is not a valid integer value" for the field text `digits`.
std::string ConversionFailureMessage(std::string_view digits);

}  // namespace p18dis
