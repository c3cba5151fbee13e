/*
 * Checks the wording of input errors: the message for a system error number when a file can't be
 * opened, and the one for text that is no hex number. Both functions are called directly with
 * fixed values, so no file is touched.
 */
#include "base/input_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

namespace p18dis {
namespace {

struct ErrnoCase {
  int errorNumber;
  const char* message;
};

// Shows the expected message when a case fails. The cases have no name generator, so GoogleTest
// numbers them and two may share a message.
std::ostream& operator<<(std::ostream& out, const ErrnoCase& c) { return out << c.message; }

class OpenFailureMessageTest : public ::testing::TestWithParam<ErrnoCase> {};

// Permission failures cannot be provoked when the tests run as root, so the
// mapping itself is checked here.
TEST_P(OpenFailureMessageTest, MapsSystemErrorToMessage) {
  EXPECT_EQ(OpenFailureMessage(GetParam().errorNumber), GetParam().message);
}

// Errors without wording of their own fall back to their number. The expected texts spell out
// Linux's values, such as 40 for ELOOP, which differ on some other systems.
INSTANTIATE_TEST_SUITE_P(Errors, OpenFailureMessageTest,
                         ::testing::Values(ErrnoCase{ENOENT, "File not found"}, ErrnoCase{ENOTDIR, "File not found"},
                                           ErrnoCase{ENAMETOOLONG, "Invalid filename"},
                                           ErrnoCase{EMFILE, "Too many open files"},
                                           ErrnoCase{ENFILE, "Too many open files"},
                                           ErrnoCase{EACCES, "File access denied"}, ErrnoCase{EIO, "I/O error 5"},
                                           ErrnoCase{ELOOP, "I/O error 40"}, ErrnoCase{EISDIR, "I/O error 21"}));

// Empty text still gets the dollar sign.
TEST(ConversionFailureMessageTest, QuotesTheTextWithItsDollar) {
  EXPECT_EQ(ConversionFailureMessage("0G"), "'$0G' is not a valid integer value");
  EXPECT_EQ(ConversionFailureMessage(""), "'$' is not a valid integer value");
}

}  // namespace
}  // namespace p18dis
