/*
 * Checks the table of output forms and runs forms from it on small HEX inputs held in memory.
 * FormOf picks a form by its option, and Write runs it and gathers both the text and the faults it
 * reports. The tests show two ways of treating a bad record: verifying reports it and goes on,
 * while writing source throws.
 */
#include "forms/output_forms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/input_error.h"
#include "hex/byte_source.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

const OutputForm& FormOf(std::string_view option) {
  for (const OutputForm& form : OutputForms()) {
    if (form.option == option) return form;
  }
  // Throwing makes a renamed or missing option fail the test by name.
  throw std::logic_error("no form " + std::string(option));
}

struct Written {
  std::string lines;
  std::vector<RecordFault> faults;
};

// A form can report faults through the callback and still finish. One that throws instead leaves
// no Written at all.
Written Write(const OutputForm& form, std::string_view hex) {
  MemoryByteSource input(hex);
  TextSink output;
  Written written;
  form.write(input, {"in.hex", std::nullopt}, output,
             [&](const RecordFault& fault) { written.faults.push_back(fault); });
  written.lines = output.Take();
  return written;
}

// The command line builds its options from the table: each must be one it can offer.
TEST(OutputFormsTest, TheDefaultComesFirstAndEveryOtherHasAnOptionOfItsOwn) {
  const auto forms = OutputForms();
  ASSERT_FALSE(forms.empty());
  EXPECT_TRUE(forms.front().option.empty());
  EXPECT_TRUE(forms.front().WritesLines());
  EXPECT_EQ(forms.front().kind, FormKind::Listing);
  std::set<std::string_view> options;
  // The default form has an empty option, so it is left out of the checks that follow.
  for (const OutputForm& form : forms.subspan(1)) {
    EXPECT_TRUE(form.option.starts_with("--")) << form.option;
    EXPECT_TRUE(options.insert(form.option).second) << form.option;
    EXPECT_FALSE(form.help.empty()) << form.option;
    // The window saves what an export writes.
    EXPECT_TRUE(form.exportCaption.empty() || form.WritesLines()) << form.option;
    EXPECT_FALSE(form.onFailure.empty()) << form.option;
  }
}

TEST(OutputFormsTest, TheDefaultIsTheListing) {
  const Written written = Write(OutputForms().front(), testing::ReadBytes(testing::SourcePath("examples/demo.hex")));
  EXPECT_EQ(written.lines, testing::ReadBytes(testing::SourcePath("examples/demo.lst")));
  EXPECT_TRUE(written.faults.empty());
}

TEST(OutputFormsTest, SourceNamesTheInputAndThePart) {
  // The record holds bytes 2Ah and 0Eh at address 0, which make the word 0E2Ah, a MOVLW of 42.
  MemoryByteSource input(":020000002A0EC6\n");
  TextSink output;
  FormOf("--source").write(input, {"fw.hex", Part::WithDeviceData("18F4520")}, output, [](const RecordFault&) {});
  const std::vector<std::string> lines = testing::TakeLines(output);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.front().starts_with("; fw.hex as assembler source")) << lines.front();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\tLIST\tP=18F4520"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "C_0000\tMOVLW\tH'2A'\t\t; d'42'"), lines.end());
}

TEST(OutputFormsTest, VerifyReportsEveryFaultAndWritesNothing) {
  // The first record is good, with checksum C6h. The second has C7h, one too high, and the third
  // has a Z where a hex digit belongs. Reading goes on past both.
  const Written written = Write(FormOf("--verify"), ":020000002A0EC6\n:020000002A0EC7\n:02000000ZA0EC6\n");
  EXPECT_EQ(written.lines, "");
  ASSERT_EQ(written.faults.size(), 3u);
  EXPECT_EQ(written.faults[0].line, 2u);
  EXPECT_EQ(written.faults[1].line, 3u);
  // The file lacks its end-of-file record: a warning, of the file as a whole.
  EXPECT_EQ(written.faults[2].line, 0u);
  EXPECT_TRUE(written.faults[2].warning);
}

TEST(OutputFormsTest, SourceOfABadRecordFailsWithItsLine) {
  try {
    Write(FormOf("--source"), ":020000002A0EC6\n:020000002A0EC7\n");
    FAIL() << "no failure";
  } catch (const InputError& failure) {
    EXPECT_EQ(failure.line(), 2u);
  }
}

}  // namespace
}  // namespace p18dis
