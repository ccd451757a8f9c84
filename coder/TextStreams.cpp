#include "TextStreams.h"

#include <algorithm>
#include <new>

#include "coder/kernels/Kernels.h"
#include "platform/Errors.h"
#include "platform/LargeBuffer.h"

namespace coder {
namespace {

using kernels::EightBit;

std::int64_t Sought(std::int64_t position, std::int64_t size, std::int64_t Offset,
                    platform::TSeekOrigin Origin) {
  switch (Origin) {
    case platform::TSeekOrigin::soBeginning:
      return Offset;
    case platform::TSeekOrigin::soCurrent:
      return position + Offset;
    case platform::TSeekOrigin::soEnd:
      return size + Offset;
  }
  return position;
}

}  // namespace

char16_t* TStringTextBuffer::SetLength(std::int64_t Length) {
  const auto length = static_cast<std::size_t>(std::max<std::int64_t>(Length, 0));
  try {
    if (length > FText.capacity()) {
      // Exactly the length asked for the first time; after that by half
      // again, so that a text written in many pieces is not copied for each.
      const std::size_t capacity =
          FText.empty() ? length : std::max(length, FText.capacity() + FText.capacity() / 2);
      std::u16string grown;
      grown.reserve(capacity);
      platform::AdviseLargeBuffer(grown.data(), capacity * sizeof(char16_t));
      grown = FText;
      FText.swap(grown);
    }
    FText.resize(length);
  } catch (const std::bad_alloc&) {
    throw platform::EOutOfMemory();
  } catch (const std::length_error&) {
    throw platform::EOutOfMemory();
  }
  return FText.data();
}

// ---- TTextWriteStream ----

TTextWriteStream::TTextWriteStream(ITextBuffer& Text) : FText(Text) { FData = FText.SetLength(0); }

std::int64_t TTextWriteStream::Read(void* Buffer, std::int64_t Count) {
  const std::int64_t n = std::min(Count, FSize - FPosition);
  if (n <= 0 || FPosition < 0) return 0;
  std::transform(FData + FPosition, FData + FPosition + n, static_cast<std::uint8_t*>(Buffer),
                 EightBit);
  FPosition += n;
  return n;
}

std::int64_t TTextWriteStream::Write(const void* Buffer, std::int64_t Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(Buffer);
  std::copy(bytes, bytes + Count, Extend(Count));
  return Count;
}

std::int64_t TTextWriteStream::Seek(std::int64_t Offset, platform::TSeekOrigin Origin) {
  FPosition = Sought(FPosition, FSize, Offset, Origin);
  return FPosition;
}

void TTextWriteStream::SetSize(std::int64_t NewSize) {
  NewSize = std::max<std::int64_t>(NewSize, 0);
  FData = FText.SetLength(NewSize);
  FSize = NewSize;
  FPosition = std::min(FPosition, FSize);
}

char16_t* TTextWriteStream::Extend(std::int64_t Count) {
  const std::int64_t end = FPosition + Count;
  if (end > FSize) {
    const std::int64_t old = FSize;
    FData = FText.SetLength(end);
    FSize = end;
    // A gap between the old end and the position holds NULs, as a memory
    // stream's would hold zeros.
    if (FPosition > old) std::fill(FData + old, FData + FPosition, u'\0');
  }
  char16_t* room = FData + FPosition;
  FPosition = end;
  return room;
}

// ---- TTextReadStream ----

std::int64_t TTextReadStream::Read(void* Buffer, std::int64_t Count) {
  const std::u16string_view units = Take(Count);
  std::transform(units.begin(), units.end(), static_cast<std::uint8_t*>(Buffer), EightBit);
  return static_cast<std::int64_t>(units.size());
}

std::int64_t TTextReadStream::Seek(std::int64_t Offset, platform::TSeekOrigin Origin) {
  FPosition = Sought(FPosition, Size(), Offset, Origin);
  return FPosition;
}

std::u16string_view TTextReadStream::Take(std::int64_t Count) {
  const std::int64_t n = std::min(Count, Size() - FPosition);
  if (n <= 0 || FPosition < 0) return {};
  const std::u16string_view units =
      FText.substr(static_cast<std::size_t>(FPosition), static_cast<std::size_t>(n));
  FPosition += n;
  return units;
}

}  // namespace coder
