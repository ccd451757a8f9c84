#include "platform/FileStream.h"

#include <windows.h>

#include "FileHandle.h"
#include "WideText.h"
#include "platform/Errors.h"
#include "platform/SystemCalls.h"

namespace platform {
namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

// Share mode 0 either way: the open fails while any other handle to the file
// is open, and no other open succeeds while the stream lives.
TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
  const bool read = Mode == TFileMode::fmOpenRead;
  const HANDLE file =
      Syscalls().create(Widen(FileName).c_str(), read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                        0, read ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) {
    const std::string reason = SystemErrorText(static_cast<int>(::GetLastError()));
    if (read) throw EFOpenError(FileName, reason);
    throw EFCreateError(FileName, reason);
  }
  FHandle = reinterpret_cast<std::intptr_t>(file);
}

TFileStream::~TFileStream() { ::CloseHandle(AsHandle(FHandle)); }

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
  return ReadAll(AsHandle(FHandle), Buffer, Count);
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
  return WriteAll(AsHandle(FHandle), Buffer, Count);
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  const DWORD method = Origin == TSeekOrigin::soBeginning ? FILE_BEGIN
                       : Origin == TSeekOrigin::soCurrent ? FILE_CURRENT
                                                          : FILE_END;
  LARGE_INTEGER distance{}, position{};
  distance.QuadPart = Offset;
  if (!::SetFilePointerEx(AsHandle(FHandle), distance, &position, method)) return -1;
  return position.QuadPart;
}

std::int64_t TFileStream::Size() {
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(AsHandle(FHandle), &size)) return size.QuadPart;
  return TStream::Size();
}

void TFileStream::SetSize(std::int64_t NewSize) {
  const std::int64_t position = Position();
  if (Seek(NewSize, TSeekOrigin::soBeginning) != NewSize || !::SetEndOfFile(AsHandle(FHandle)))
    throw EWriteError();
  SetPosition(position);
}

}  // namespace platform
