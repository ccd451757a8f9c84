#include "platform/AtomicFile.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <vector>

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

// A new sibling, hidden, open for writing and deleting without sharing;
// `sibling` holds its path. Invalid, with the last error set, when none can
// be made.
HANDLE CreateSibling(const TSplitPath& target, std::wstring& sibling) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    sibling = target.folder + Widen(RandomSiblingName(target.name));
    const HANDLE file = Syscalls().create(sibling.c_str(), GENERIC_WRITE | DELETE, 0, CREATE_NEW,
                                          FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// Marks the open file for deletion, or clears the mark. The system deletes
// a marked file when its last handle closes, and closes every handle of a
// process that ends, however it ends.
bool MarkForDeletion(HANDLE file, bool marked) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = marked;
  return Syscalls().set_information(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// Gives the file none of the sibling's attributes, as temp.png is to have.
bool ClearAttributes(HANDLE file) {
  FILE_BASIC_INFO basic{};  // times of zero are left as they are
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return Syscalls().set_information(file, FileBasicInfo, &basic, sizeof basic);
}

// Renames the open file to the full path `target`, replacing a file there.
bool RenameOver(HANDLE file, const std::wstring& target) {
  const auto name_bytes = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = name_bytes;
  std::memcpy(rename->FileName, target.data(), name_bytes);
  return Syscalls().set_information(file, FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size()));
}

// Removes the sibling of a save that failed: marked, it goes as its handle
// closes; where it cannot be marked, by its name.
void Discard(TOwnedHandle& file, const std::wstring& sibling) {
  const bool marked = MarkForDeletion(file.get(), true);
  file.Close();
  if (!marked) ::DeleteFileW(sibling.c_str());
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

// The new file is put in place by its handle, never closed before: only a
// save's own handle can delete it until then, and a file of the form that
// can be deleted is one a save left (RemoveAbandonedSiblings).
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
  // Marked at once, the file goes with this process should it end before
  // the file is in place. A file system that cannot mark it keeps it under
  // its hidden name until the next save removes it.
  const bool marked = MarkForDeletion(file.get(), true);
  if (!WriteToDisk(file.get(), data, size)) {
    Discard(file, sibling);
    throw EWriteError();
  }
  // Still marked, the file would be deleted in its new place when closed.
  // The mark is cleared just before the rename: an end between the two
  // leaves the complete file under its hidden name.
  if (ClearAttributes(file.get()) && (!marked || MarkForDeletion(file.get(), false)) &&
      RenameOver(file.get(), full))
    return;
  const int reason = LastError();
  Discard(file, sibling);
  throw EFCreateError(path, SystemErrorText(reason));
}

}  // namespace platform
