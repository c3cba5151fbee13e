#include "hex/file_byte_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "base/input_error.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

using testing::OpenDescriptorCount;
using testing::ScratchDirectory;

TEST(FileByteSourceTest, ClosesTheFileOnEveryPath) {
  ScratchDirectory directory;
  const std::string good = directory.Write("good.hex", ":020000002A0EC6\n");
  const std::string bad = directory.Write("bad.hex", ":020000002A0EC6\n:0G000000\n");
  const int before = OpenDescriptorCount();
  for (int i = 0; i < 100; ++i) {
    DecoderState state;
    EXPECT_EQ(testing::ListFile(good, state).failure, "");
    EXPECT_NE(testing::ListFile(bad, state).failure, "");
    EXPECT_EQ(testing::ListFile((directory.path() / "missing.hex").string(), state).failure, "File not found");
    EXPECT_EQ(testing::ListFile(directory.path().string(), state).failure, "I/O error 21");
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
}

// Allows no further descriptor to be opened, for one test: the limit is
// set to the lowest free descriptor, the one the next open would take.
class DescriptorLimit {
 public:
  DescriptorLimit() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    ::close(lowestFree);
    rlimit tight = saved_;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    setrlimit(RLIMIT_NOFILE, &tight);
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

TEST(FileByteSourceTest, ReportsTooManyOpenFiles) {
  ScratchDirectory directory;
  const std::string good = directory.Write("good.hex", ":020000002A0EC6\n");
  // Opened, and failed to open, once beforehand, so that a sanitizer has
  // checked the types while it could still open the descriptors it needs for that.
  FileByteSource(good).Close();
  try {
    FileByteSource missing((directory.path() / "missing.hex").string());
  } catch (const InputError& error) {
    ASSERT_EQ(error.message(), "File not found");
  }
  std::exception_ptr raised;
  {
    DescriptorLimit limit;
    try {
      FileByteSource source(good);
    } catch (...) {
      raised = std::current_exception();
    }
  }
  // Looked at only once descriptors can be opened again: a sanitizer checking
  // the exception's type needs some of its own.
  ASSERT_TRUE(raised);
  try {
    std::rethrow_exception(raised);
  } catch (const InputError& error) {
    EXPECT_EQ(error.message(), "Too many open files");
  }
}

TEST(FileByteSourceTest, ReadsTheWholeFile) {
  ScratchDirectory directory;
  const std::string contents(100'000, 'q');
  FileByteSource source(directory.Write("q.txt", contents));
  std::string read;
  char buffer[4096];
  while (const std::size_t count = source.Read(buffer, sizeof buffer)) read.append(buffer, count);
  source.Close();
  EXPECT_EQ(read, contents);
}

}  // namespace
}  // namespace p18dis
