#include "MemoryStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "AtomicFile.h"
#include "Errors.h"
#include "LargeBuffer.h"

namespace platform {

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
  const std::int64_t n = std::min(Count, FSize - FPosition);
  if (n <= 0) return 0;
  std::memcpy(Buffer, FMemory.get() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  const std::int64_t end = FPosition + Count;
  if (end > FCapacity) Reserve(std::max(end, FCapacity + FCapacity / 2));
  if (FPosition > FSize) std::memset(FMemory.get() + FSize, 0, FPosition - FSize);
  std::memcpy(FMemory.get() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition = end;
  FSize = std::max(FSize, end);
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case TSeekOrigin::soBeginning:
      FPosition = Offset;
      break;
    case TSeekOrigin::soCurrent:
      FPosition += Offset;
      break;
    case TSeekOrigin::soEnd:
      FPosition = FSize + Offset;
      break;
  }
  return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  NewSize = std::max<std::int64_t>(NewSize, 0);
  if (NewSize > FCapacity) Reserve(NewSize);
  FSize = NewSize;
  FPosition = std::min(FPosition, FSize);
}

void TMemoryStream::Adopt(TByteBlock Memory, std::int64_t Size) {
  FMemory = std::move(Memory);
  FSize = FCapacity = FPosition = Size;
}

void TMemoryStream::Clear() {
  FMemory.reset();
  FSize = FCapacity = FPosition = 0;
}

void TMemoryStream::Reserve(std::int64_t capacity) {
  TByteBlock grown;
  try {
    // Beyond what a 32-bit system can address at all.
    if (static_cast<std::uint64_t>(capacity) > std::numeric_limits<std::size_t>::max())
      throw std::bad_alloc();
    grown = AllocateBytes(static_cast<std::size_t>(capacity));
  } catch (const std::bad_alloc&) {
    throw EStreamError(kMemoryStreamExpandError);
  }
  if (FSize > 0) std::memcpy(grown.get(), FMemory.get(), static_cast<std::size_t>(FSize));
  FMemory = std::move(grown);
  FCapacity = capacity;
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  WriteFileAtomically(FileName, FMemory.get(), FSize);
}

}  // namespace platform
