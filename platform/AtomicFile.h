// Replacing a file's whole content so that a reader, or a crash at any
// moment, sees the old content or the new, never a part.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Writes `size` bytes to a new file in the folder of `path` and puts it in
// place of `path` once every byte is on disk. The new file is named as
// SaveSiblings.h says while it is written; on POSIX it stays unnamed until
// then where the file system offers that (O_TMPFILE), and an unnamed file
// that is to replace an existing one gets that name just before the rename
// that puts it in place. On Windows it is hidden and marked for deletion
// from its creation until just before its rename, so that the system
// removes it should the process end before then. A later save removes any
// file of exactly that form that no save is writing (left by one that was
// killed, or by a loss of power): on POSIX a save holds its file's lock, on
// Windows its file is open without sharing, so it cannot be deleted.
//
// Where the folder refuses new files (or, in a sticky folder, replacing a
// file of another user) but `path` is a file the caller may write, that
// file is emptied and written in place instead, as nothing else can update
// it there; a failing write then leaves it with what was written so far.
//
// Raises EFCreateError (with `path`) when the file cannot be made or put in
// place, EWriteError when a write falls short; on the replacing road an
// existing file at `path` keeps its content either way and nothing else is
// left behind.
void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::int64_t size);

}  // namespace platform
