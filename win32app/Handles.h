// Owners for the system's handles, so that no GDI object outlives its use.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace win32app {

struct TDeleteGdiObject {
  void operator()(void* object) const noexcept { ::DeleteObject(static_cast<HGDIOBJ>(object)); }
};

template <class Handle>
using TGdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, TDeleteGdiObject>;

using TFont = TGdiObject<HFONT>;
using TBrush = TGdiObject<HBRUSH>;

}  // namespace win32app
