#include "PictureBytes.h"

#include <algorithm>
#include <cstring>

#include "coder/CoderMIME.h"
#include "platform/MemoryStream.h"

namespace convert {
namespace {

constexpr std::size_t kWindow = 4096;

}  // namespace

std::size_t TBytesInMemory::Read(std::uint64_t Offset, std::span<std::uint8_t> Out) const {
  if (Offset >= FBytes.size()) return 0;
  const std::size_t count = std::min<std::uint64_t>(Out.size(), FBytes.size() - Offset);
  std::memcpy(Out.data(), FBytes.data() + Offset, count);
  return count;
}

TBytesOfBase64::TBytesOfBase64(platform::TTextView Text) : FText(Text) {
  std::uint64_t fill = 0;
  while (fill < 2 && fill < FText.size() && FText[FText.size() - 1 - fill] == u'=') ++fill;
  const std::uint64_t groups = FText.size() / 4;
  FSize = groups * 3 - (FText.size() % 4 == 0 ? fill : 0);
  // An unfilled tail of two or three characters still carries one or two bytes.
  if (FText.size() % 4 >= 2) FSize = groups * 3 + FText.size() % 4 - 1;
}

std::size_t TBytesOfBase64::Read(std::uint64_t Offset, std::span<std::uint8_t> Out) const {
  if (Offset >= FSize || Out.empty()) return 0;
  const std::uint64_t end = std::min<std::uint64_t>(FSize, Offset + Out.size());
  const std::uint64_t first_group = Offset / 3;
  const std::uint64_t last_group = (end + 2) / 3;
  const std::uint64_t first_char = first_group * 4;
  std::u16string tail;
  platform::TTextView groups = FText.substr(first_char, (last_group - first_group) * 4);
  if (groups.size() % 4 != 0) {
    // The decoder drops an incomplete group: complete the unfilled tail.
    tail = groups.ToUtf16();
    tail.append(4 - tail.size() % 4, u'=');
    groups = tail;
  }
  platform::TMemoryStream decoded;
  coder::TDecoderMIME::Class().DecodeStream(groups, &decoded);
  const std::uint64_t skip = Offset - first_group * 3;
  const std::size_t count = static_cast<std::size_t>(end - Offset);
  if (static_cast<std::uint64_t>(decoded.Size()) < skip + count) return 0;
  std::memcpy(Out.data(), decoded.Memory() + skip, count);
  return count;
}

std::span<const std::uint8_t> TPictureReader::At(std::uint64_t Offset, std::size_t Count) {
  if (Offset > Size() || Count > Size() - Offset) return {};
  if (Offset < FWindowStart || Offset + Count > FWindowStart + FWindow.size()) {
    FWindowStart = Offset;
    FWindow.resize(std::max(Count, kWindow));
    FWindow.resize(FBytes.Read(Offset, FWindow));
  }
  return std::span<const std::uint8_t>(FWindow).subspan(Offset - FWindowStart, Count);
}

}  // namespace convert
