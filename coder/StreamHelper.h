// Byte-array reads and writes on streams.
#pragma once

#include <cstdint>

#include "coder/Bytes.h"
#include "platform/Stream.h"

namespace coder {

class TStreamHelper {
 public:
  // One read of `ACount` bytes (negative: the rest of the stream) into
  // `VBytes` from `AOffset`, growing it when it is too short; returns what the
  // stream delivered. A short read is not retried.
  static std::int32_t ReadBytes(platform::TStream* AStream, TBytes& VBytes, std::int32_t ACount = -1,
                                std::int32_t AOffset = 0);
  // One write of the bytes from `AOffset`, cut to `ACount` unless negative;
  // returns what the stream stored.
  static std::int32_t Write(platform::TStream* AStream, const TBytes& ABytes,
                            std::int32_t ACount = -1, std::int32_t AOffset = 0);
  static std::int64_t Seek(platform::TStream* AStream, std::int64_t AOffset,
                           platform::TSeekOrigin AOrigin);
};

}  // namespace coder
