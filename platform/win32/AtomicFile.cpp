#include "platform/AtomicFile.h"

#include <windows.h>

#include "FileHandle.h"
#include "WideText.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/SaveSiblings.h"
#include "platform/SystemCalls.h"

namespace platform {
namespace {

int LastError() { return static_cast<int>(::GetLastError()); }

// The full path split at its last separator (GetFullPathNameW leaves only
// backslashes).
struct TSplitPath {
  std::wstring folder;  // with its closing backslash
  std::string name;
};

TSplitPath Split(const std::wstring& full) {
  const std::size_t slash = full.find_last_of(L'\\');
  if (slash == std::wstring::npos) return {L"", Narrow(full)};
  return {full.substr(0, slash + 1), Narrow(full.substr(slash + 1))};
}

// A save holds its new file open without sharing until the file is in place,
// and such a file cannot be deleted: a sibling that can was left by a save
// that died.
void RemoveAbandonedSiblings(const TSplitPath& target) {
  const std::string prefix = SiblingPrefix(target.name);
  WIN32_FIND_DATAW entry;
  const HANDLE listing = ::FindFirstFileW((target.folder + Widen(prefix) + L"*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (IsSiblingName(Narrow(entry.cFileName), prefix))
      ::DeleteFileW((target.folder + entry.cFileName).c_str());
  } while (::FindNextFileW(listing, &entry));
  ::FindClose(listing);
}

// A new sibling, open for writing without sharing; `sibling` holds its
// path. Invalid, with the last error set, when none can be made.
HANDLE CreateSibling(const TSplitPath& target, std::wstring& sibling) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    sibling = target.folder + Widen(RandomSiblingName(target.name));
    const HANDLE file =
        Syscalls().create(sibling.c_str(), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// Writes every byte and flushes them to disk; false when either falls short.
bool WriteToDisk(HANDLE file, const std::uint8_t* data, std::int64_t size) {
  return WriteAll(file, data, size) == size && Syscalls().flush(file);
}

bool IsRefusedByFolder(int error) { return error == ERROR_ACCESS_DENIED; }

// Empties the existing file and writes it: the one road where the folder
// takes no new file.
void WriteInPlace(const std::wstring& full, const std::string& path, const std::uint8_t* data,
                  std::int64_t size) {
  const TOwnedHandle file(Syscalls().create(full.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL));
  if (!file.valid()) throw EFCreateError(path, SystemErrorText(LastError()));
  if (!WriteToDisk(file.get(), data, size)) throw EWriteError();
}

}  // namespace

// The file is replaced by MoveFileExW rather than ReplaceFileW: ReplaceFileW
// leaves a backup file of its own behind when the target is held open.
void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::int64_t size) {
  const std::wstring full = Widen(ExpandFileName(path));
  // Whether the file exists and could be created over now: refused when it
  // is read-only, a folder, or held open by anyone.
  bool exists = false;
  {
    const TOwnedHandle probe(
        Syscalls().create(full.c_str(), GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    const int error = LastError();
    exists = probe.valid();
    if (!exists && error != ERROR_FILE_NOT_FOUND) throw EFCreateError(path, SystemErrorText(error));
  }
  const TSplitPath target = Split(full);
  RemoveAbandonedSiblings(target);

  std::wstring sibling;
  TOwnedHandle file(CreateSibling(target, sibling));
  if (!file.valid()) {
    const int reason = LastError();
    if (exists && IsRefusedByFolder(reason)) return WriteInPlace(full, path, data, size);
    throw EFCreateError(path, SystemErrorText(reason));
  }
  const bool written = WriteToDisk(file.get(), data, size);
  // Closed before the move, which needs the file unshared by anyone.
  file.Close();
  if (!written) {
    ::DeleteFileW(sibling.c_str());
    throw EWriteError();
  }
  if (Syscalls().move(sibling.c_str(), full.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return;
  const int reason = LastError();
  ::DeleteFileW(sibling.c_str());
  throw EFCreateError(path, SystemErrorText(reason));
}

}  // namespace platform
