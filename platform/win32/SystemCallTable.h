// The Windows calls behind files: see platform/SystemCalls.h. Each sets the
// thread's last error on failure, as the call it stands for does.
#pragma once

#include <windows.h>

namespace platform {

struct SystemCalls {
  // CreateFileW without security attributes or template.
  HANDLE(*create)
  (const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD attributes);
  BOOL (*read)(HANDLE file, void* buffer, DWORD count, DWORD* done);
  BOOL (*write)(HANDLE file, const void* buffer, DWORD count, DWORD* done);
  BOOL (*flush)(HANDLE file);
  // SetFileInformationByHandle: a save marks its file for deletion, sets
  // its attributes, clears the mark and renames it through this.
  BOOL (*set_information)(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info, DWORD size);
};

}  // namespace platform
