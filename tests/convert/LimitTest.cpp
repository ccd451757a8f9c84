// A text area text of 2^31 characters or more after trimming is refused with
// the decoder's limit message before any buffer for it is made: the memory
// taken stays far below the 2 GiB of bytes, let alone the 1.5 GiB of result,
// that decoding it would need, and a small text decodes normally afterwards.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "convert/TextToPicture.h"
#include "platform/Errors.h"
#include "tests/support/ConvertStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/Memory.h"

namespace {

namespace fs = std::filesystem;

// A text of `units` UTF-16 code units in memory mapped for it. Only the
// pages written become resident (the rest read as U+0000), so a 4 GiB text
// costs next to nothing here, and any copy or conversion of it shows at
// once in the peak resident memory.
class MappedText {
 public:
  explicit MappedText(std::size_t units) : size_(units * sizeof(char16_t)) {
    void* memory = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory != MAP_FAILED) units_ = static_cast<char16_t*>(memory);
  }
  ~MappedText() {
    if (units_ != nullptr) ::munmap(units_, size_);
  }
  MappedText(const MappedText&) = delete;
  MappedText& operator=(const MappedText&) = delete;

  char16_t* units() const { return units_; }
  std::u16string_view view() const { return {units_, size_ / sizeof(char16_t)}; }

 private:
  std::size_t size_;
  char16_t* units_ = nullptr;
};

constexpr std::int64_t kMiB = 1024 * 1024;

TEST(Limits, ATextPastTheDecodersLimitIsRefusedWithoutTakingMemory) {
  const test::FileSandbox sandbox;
  const fs::path dir = sandbox.Path("");
  const std::string exe = sandbox.Path("quenderel");

  // 2^31 characters between a blank and a line break: one past the largest
  // signed 32-bit count once trimmed. Base64 letters for a megabyte at each
  // end, where trimming looks.
  constexpr std::size_t kLength = std::size_t{1} << 31;
  constexpr std::size_t kWritten = 1 << 19;
  MappedText mapped(kLength + 3);
  ASSERT_NE(mapped.units(), nullptr);
  char16_t* units = mapped.units();
  units[0] = u' ';
  std::fill(units + 1, units + 1 + kWritten, u'A');
  std::fill(units + 1 + kLength - kWritten, units + 1 + kLength, u'A');
  units[kLength + 1] = u'\r';
  units[kLength + 2] = u'\n';
  test::FixedTextArea memo;
  memo.text = mapped.view();

  test::RecordingFileManager files;
  ASSERT_TRUE(test::ResetPeak());
  const std::int64_t before = test::ResidentBytes();
  std::string message;
  try {
    convert::TextToPicture(memo, exe, files);
  } catch (const platform::ESizeLimitError& e) {
    message = e.Message();
  }
  const std::int64_t taken = test::PeakResidentBytes() - before;
  std::printf(
      "text of %zu UTF-16 units; resident before: %lld MiB; taken at the peak of the refused "
      "decode: %lld KiB\n",
      memo.text.size(), static_cast<long long>(before / kMiB),
      static_cast<long long>(taken / 1024));

  EXPECT_EQ(message, "Cannot decode 2147483648 bytes at once: the limit is 2147483647 bytes");
  EXPECT_LT(taken, 64 * kMiB) << "a buffer for the text was made before the limit was checked";
  EXPECT_FALSE(fs::exists(dir / "temp.png"));
  EXPECT_TRUE(files.opened.empty());

  memo.text = u"YWJj";
  convert::TextToPicture(memo, exe, files);
  EXPECT_TRUE(fs::exists(dir / "temp.png"));
  EXPECT_EQ(files.opened.size(), 1u);
}

}  // namespace
