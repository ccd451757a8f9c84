// A stream on a file.
#pragma once

#include <cstdint>
#include <string>

#include "Stream.h"

namespace platform {

enum class TFileMode {
  // An existing file, read only, held against every other open of it while
  // the stream lives (on Windows no sharing; on POSIX an exclusive advisory
  // lock, taken without waiting).
  fmOpenRead,
  // A new file, or an existing one emptied, for reading and writing, held
  // the same way.
  fmCreate,
};

class TFileStream : public TStream {
 public:
  // Raises EFOpenError or EFCreateError with the full path and the reason.
  TFileStream(const std::string& FileName, TFileMode Mode);
  ~TFileStream() override;

  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override;
  void SetSize(std::int64_t NewSize) override;

  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
  // The system's handle: a file descriptor, or a Windows HANDLE; -1 is none
  // on both.
  std::intptr_t FHandle = -1;
};

}  // namespace platform
