// A failure to write the listing where the user asked for it.
#pragma once

#include <stdexcept>
#include <string>

namespace p18dis {

class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `what` followed by the system's description of `errorNumber`.
[[noreturn]] void ThrowOutputError(const std::string& what, int errorNumber);

}  // namespace p18dis
