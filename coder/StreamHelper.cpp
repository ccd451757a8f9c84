/*
 * Implements single-call byte-array reads and writes on streams, and TBulk. When reading, TBulk
 * points straight into a plain memory stream's storage, or else reads once into its own array.
 * When writing, it hands an array's storage to an empty plain memory stream, or else makes one
 * Write.
 */
#include "StreamHelper.h"

#include <algorithm>
#include <typeinfo>

#include "coder/CoderGlobal.h"

namespace coder {

std::int32_t TStreamHelper::ReadBytes(platform::TStream* AStream, TBytes& VBytes,
                                      std::int32_t ACount, std::int32_t AOffset) {
  std::int64_t count = ACount;
  if (count < 0) {
    count = AStream->Size() - AStream->Position();
    // For "the rest", the limit leaves room for the offset, so the array grown to offset plus
    // count still has a 32-bit length. With offset 10, at most 2^31 - 11 bytes are read.
    CheckSizeLimit(count, kMaxCount - std::max(AOffset, 0), "read");
  }
  if (count <= 0) return 0;
  const std::int64_t needed = AOffset + count;
  CheckSizeLimit(needed, kMaxCount, "read");
  if (VBytes.Length() < needed) VBytes.SetLength(static_cast<std::int32_t>(needed));
  return static_cast<std::int32_t>(AStream->Read(VBytes.Data() + AOffset, count));
}

std::int32_t TStreamHelper::Write(platform::TStream* AStream, const TBytes& ABytes,
                                  std::int32_t ACount, std::int32_t AOffset) {
  if (ABytes.IsEmpty()) return 0;
  std::int32_t count = std::max(ABytes.Length() - AOffset, 0);
  if (ACount >= 0 && ACount < count) count = ACount;
  if (count <= 0) return 0;
  return static_cast<std::int32_t>(AStream->Write(ABytes.Data() + AOffset, count));
}

std::int64_t TStreamHelper::Seek(platform::TStream* AStream, std::int64_t AOffset,
                                 platform::TSeekOrigin AOrigin) {
  return AStream->Seek(AOffset, AOrigin);
}

platform::TMemoryStream* PlainMemoryStream(platform::TStream* AStream) {
  // Typeid equality accepts only the exact class, so a subclass that changes reading or writing
  // always goes through its own Read and Write.
  if (AStream == nullptr || typeid(*AStream) != typeid(platform::TMemoryStream)) return nullptr;
  return static_cast<platform::TMemoryStream*>(AStream);
}

TBulk::TBulk(platform::TStream* AStream, std::int32_t ACount) {
  if (ACount <= 0) return;
  if (platform::TMemoryStream* memory = PlainMemoryStream(AStream)) {
    const std::int64_t position = memory->Position();
    const std::int64_t left = std::max<std::int64_t>(memory->Size() - position, 0);
    FDelivered = static_cast<std::int32_t>(std::min<std::int64_t>(left, ACount));
    // When nothing is left, the pointer stays at the start of the memory instead of at a position
    // that may lie past the end; the position then stays where it was.
    FData = memory->Memory() + (FDelivered > 0 ? position : 0);
    memory->SetPosition(position + FDelivered);
    return;
  }
  FHolder = TBytes::Uninitialized(ACount);
  FDelivered = TStreamHelper::ReadBytes(AStream, FHolder, ACount, 0);
  FData = FHolder.Data();
}

void TBulk::Write(platform::TStream* AStream, TBytes&& ABytes) {
  platform::TMemoryStream* memory = PlainMemoryStream(AStream);
  // Storage is handed over only to an empty stream at position 0, where the result equals what a
  // Write would give. Release takes the storage out of ABytes.
  if (memory != nullptr && memory->Size() == 0 && memory->Position() == 0 && !ABytes.IsEmpty()) {
    const std::int32_t size = ABytes.Length();
    memory->Adopt(ABytes.Release(), size);
    return;
  }
  TStreamHelper::Write(AStream, ABytes);
}

}  // namespace coder
