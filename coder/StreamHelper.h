// Byte-array reads and writes on streams.
#pragma once

#include <cstdint>

#include "coder/Bytes.h"
#include "platform/MemoryStream.h"
#include "platform/Stream.h"

namespace coder {

class TStreamHelper {
 public:
  // One read of `ACount` bytes (negative: the rest of the stream) into
  // `VBytes` from `AOffset`, growing it when it is too short; returns what the
  // stream delivered. A short read is not retried.
  static std::int32_t ReadBytes(platform::TStream* AStream, TBytes& VBytes,
                                std::int32_t ACount = -1, std::int32_t AOffset = 0);
  // One write of the bytes from `AOffset`, cut to `ACount` unless negative;
  // returns what the stream stored.
  static std::int32_t Write(platform::TStream* AStream, const TBytes& ABytes,
                            std::int32_t ACount = -1, std::int32_t AOffset = 0);
  static std::int64_t Seek(platform::TStream* AStream, std::int64_t AOffset,
                           platform::TSeekOrigin AOrigin);
};

}  // namespace coder

namespace coder {

// The coders' whole-buffer moves. On a plain memory stream they work on its
// memory in place; on any other stream (a file, or a memory stream of a class
// that changes how it reads or writes) they are exactly one ReadBytes or
// Write. Either way the stream's content and position end up the same.
class TBulk {
 public:
  // The `Count` bytes from the stream's position, read in one read; the
  // position moves past them. `Delivered` is how many the read gave.
  TBulk(platform::TStream* AStream, std::int32_t ACount);
  const std::uint8_t* Data() const { return FData; }
  std::int32_t Delivered() const { return FDelivered; }

  // Writes all of `ABytes` at the stream's position, handing the array's
  // storage to an empty plain memory stream instead of copying it.
  static void Write(platform::TStream* AStream, TBytes&& ABytes);

 private:
  TBytes FHolder;
  const std::uint8_t* FData = nullptr;
  std::int32_t FDelivered = 0;
};

// A plain memory stream, whose reads and writes are known.
platform::TMemoryStream* PlainMemoryStream(platform::TStream* AStream);

}  // namespace coder
