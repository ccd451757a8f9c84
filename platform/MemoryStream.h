// A growable stream in memory: writing past its end enlarges it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "LargeBuffer.h"
#include "Stream.h"

namespace platform {

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return FSize; }
  // Growing leaves the new bytes unspecified, as a file's would be after a
  // seek past its end; the coders only grow by writing.
  void SetSize(std::int64_t NewSize) override;

  // Takes `Memory`, holding `Size` bytes, as the whole content, with the
  // position after the last byte: what writing those bytes into an empty
  // stream gives, without copying them.
  void Adopt(TByteBlock Memory, std::int64_t Size);

  const std::uint8_t* Memory() const { return FMemory.get(); }
  std::uint8_t* Memory() { return FMemory.get(); }
  void Clear();

  // Writes the whole content, whatever the position, to `FileName`. The file
  // is replaced only once every byte is on disk: a failure leaves an earlier
  // file untouched and no partial file behind.
  void SaveToFile(const std::string& FileName) const;

 private:
  void Reserve(std::int64_t capacity);

  TByteBlock FMemory;
  std::int64_t FSize = 0;
  std::int64_t FCapacity = 0;
  std::int64_t FPosition = 0;
};

}  // namespace platform
