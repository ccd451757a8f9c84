/*
 * Implements growable text buffers and byte streams over text. TTextWriteStream writes bytes into
 * a UTF-16 or Latin-1 buffer, and TTextReadStream reads a text view as bytes. Each keeps its own
 * position. Writing past the end asks the buffer for the new length and takes a fresh raw pointer,
 * since the text may move. UTF-16 code units are read back as their 8-bit byte through EightBit,
 * and allocation failures become EOutOfMemory.
 */
#include "TextStreams.h"

#include <algorithm>
#include <new>

#include "coder/kernels/Kernels.h"
#include "platform/Errors.h"
#include "platform/LargeBuffer.h"

namespace coder {
namespace {

using kernels::EightBit;

// Results are not clamped: a position past the end reads nothing, and a negative one makes reads
// and writes return 0. An unknown origin leaves the position where it was.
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

// A negative length counts as 0. Growing from empty to 120 units reserves exactly 120. From a
// capacity of 100, asking for 120 reserves 150; asking for 200 reserves 200.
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

std::uint8_t* TLatin1StringTextBuffer::SetLength(std::int64_t Length) {
  try {
    FText.resize(static_cast<std::size_t>(std::max<std::int64_t>(Length, 0)));
  } catch (const std::bad_alloc&) {
    throw platform::EOutOfMemory();
  } catch (const std::length_error&) {
    throw platform::EOutOfMemory();
  }
  return reinterpret_cast<std::uint8_t*>(FText.data());
}

// ---- TTextWriteStream ----

TTextWriteStream::TTextWriteStream(ITextBuffer& Text) : FUnitsText(&Text) { Resize(0); }

TTextWriteStream::TTextWriteStream(ILatin1TextBuffer& Text) : FBytesText(&Text) { Resize(0); }

std::int64_t TTextWriteStream::Read(void* Buffer, std::int64_t Count) {
  // Only the units between the position and the size are read; UTF-16 units are narrowed to their
  // 8-bit byte.
  const std::int64_t n = std::min(Count, FSize - FPosition);
  if (n <= 0 || FPosition < 0) return 0;
  auto* out = static_cast<std::uint8_t*>(Buffer);
  if (IsLatin1()) {
    std::copy(FBytes + FPosition, FBytes + FPosition + n, out);
  } else {
    std::transform(FUnits + FPosition, FUnits + FPosition + n, out, EightBit);
  }
  FPosition += n;
  return n;
}

std::int64_t TTextWriteStream::Write(const void* Buffer, std::int64_t Count) {
  // Every byte is always stored, with the text grown as needed. In UTF-16 text each byte becomes
  // one code unit of the same value.
  if (Count <= 0 || FPosition < 0) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(Buffer);
  if (IsLatin1()) {
    std::copy(bytes, bytes + Count, ExtendLatin1(Count));
  } else {
    std::copy(bytes, bytes + Count, Extend(Count));
  }
  return Count;
}

std::int64_t TTextWriteStream::Seek(std::int64_t Offset, platform::TSeekOrigin Origin) {
  FPosition = Sought(FPosition, FSize, Offset, Origin);
  return FPosition;
}

void TTextWriteStream::SetSize(std::int64_t NewSize) {
  Resize(std::max<std::int64_t>(NewSize, 0));
  // Shrinking pulls the position back to the new end; growing leaves it in place.
  FPosition = std::min(FPosition, FSize);
}

void TTextWriteStream::Resize(std::int64_t Size) {
  if (IsLatin1()) {
    FBytes = FBytesText->SetLength(Size);
  } else {
    FUnits = FUnitsText->SetLength(Size);
  }
  FSize = Size;
}

// Returns where the write starts and moves the position past it. With size 5, position 8 and Count
// 2, the text grows to 10, units 5 to 7 become NUL, the position becomes 10, and the result is 8.
std::int64_t TTextWriteStream::Grow(std::int64_t Count) {
  const std::int64_t start = FPosition;
  const std::int64_t end = FPosition + Count;
  if (end > FSize) {
    const std::int64_t old = FSize;
    Resize(end);
    // A gap between the old end and the position holds NULs, as a memory
    // stream's would hold zeros.
    if (start > old) {
      if (IsLatin1()) {
        std::fill(FBytes + old, FBytes + start, std::uint8_t{0});
      } else {
        std::fill(FUnits + old, FUnits + start, u'\0');
      }
    }
  }
  FPosition = end;
  return start;
}

char16_t* TTextWriteStream::Extend(std::int64_t Count) {
  const std::int64_t start = Grow(Count);  // may move the text
  return FUnits + start;
}

std::uint8_t* TTextWriteStream::ExtendLatin1(std::int64_t Count) {
  const std::int64_t start = Grow(Count);  // may move the text
  return FBytes + start;
}

// ---- TTextReadStream ----

std::int64_t TTextReadStream::Read(void* Buffer, std::int64_t Count) {
  const platform::TTextView text = Take(Count);
  auto* out = static_cast<std::uint8_t*>(Buffer);
  if (text.IsLatin1()) {
    std::copy(text.Bytes(), text.Bytes() + text.size(), out);
  } else {
    std::transform(text.Units().begin(), text.Units().end(), out, EightBit);
  }
  return static_cast<std::int64_t>(text.size());
}

std::int64_t TTextReadStream::Seek(std::int64_t Offset, platform::TSeekOrigin Origin) {
  FPosition = Sought(FPosition, Size(), Offset, Origin);
  return FPosition;
}

platform::TTextView TTextReadStream::Take(std::int64_t Count) {
  // Gives a view of up to Count units from the position and moves past them. The view is empty
  // when nothing is left or the position is negative.
  const std::int64_t n = std::min(Count, Size() - FPosition);
  if (n <= 0 || FPosition < 0) return {};
  const platform::TTextView text =
      FText.substr(static_cast<std::size_t>(FPosition), static_cast<std::size_t>(n));
  FPosition += n;
  return text;
}

}  // namespace coder
