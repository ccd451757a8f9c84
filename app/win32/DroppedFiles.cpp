#include "DroppedFiles.h"

#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"

namespace win32app {

std::optional<std::string> TakeFirstDroppedFile(HDROP Drop) {
  const platform::TDroppedFiles finished(Drop);
  // The length first: a name may be longer than MAX_PATH. An empty one is
  // no file: the drop holds none, or the block cannot be read.
  std::wstring name(::DragQueryFileW(Drop, 0, nullptr, 0) + 1, L'\0');
  name.resize(::DragQueryFileW(Drop, 0, name.data(), static_cast<UINT>(name.size())));
  if (name.empty()) return std::nullopt;
  return platform::Narrow(name);
}

}  // namespace win32app
