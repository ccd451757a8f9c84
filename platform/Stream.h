// Byte streams with a signed 64-bit size and position.
#pragma once

#include <cstdint>

namespace platform {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;

  // Copies up to `Count` bytes from the position into `Buffer`; returns how
  // many it copied and moves the position on by that many. A stream that
  // cannot deliver reports it as a short read.
  virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
  // Stores `Count` bytes at the position; returns how many it stored and
  // moves the position on by that many.
  virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t Value) { Seek(Value, TSeekOrigin::soBeginning); }
  virtual std::int64_t Size();
  virtual void SetSize(std::int64_t NewSize) = 0;

  // Like Read and Write, but a short count raises EReadError or EWriteError.
  void ReadBuffer(void* Buffer, std::int64_t Count);
  void WriteBuffer(const void* Buffer, std::int64_t Count);
};

}  // namespace platform
