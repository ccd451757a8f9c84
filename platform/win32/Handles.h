// Owners of the system's handles, each released once however its scope
// ends: files, GDI objects, device contexts, an input method's context,
// menus, global memory, a drop of files, the open clipboard and COM objects.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <imm.h>
#include <shellapi.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// A handle closed when it goes out of scope.
class TOwnedHandle {
 public:
  explicit TOwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~TOwnedHandle() { Close(); }
  TOwnedHandle(const TOwnedHandle&) = delete;
  TOwnedHandle& operator=(const TOwnedHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Close() {
    if (valid()) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

template <class Handle, auto Release>
struct TReleaseWith {
  void operator()(Handle handle) const noexcept { Release(handle); }
};

template <class Handle, auto Release>
using TOwned = std::unique_ptr<std::remove_pointer_t<Handle>, TReleaseWith<Handle, Release>>;

inline void DeleteGdiObject(HGDIOBJ object) { ::DeleteObject(object); }
inline void FreeGlobal(HGLOBAL memory) { ::GlobalFree(memory); }
inline void DestroyMenuHandle(HMENU menu) { ::DestroyMenu(menu); }

template <class Handle>
using TGdiObject = TOwned<Handle, &DeleteGdiObject>;
using TFont = TGdiObject<HFONT>;
using TBrush = TGdiObject<HBRUSH>;
using TBitmap = TGdiObject<HBITMAP>;
using TMenu = TOwned<HMENU, &DestroyMenuHandle>;
// Global memory, until handed to the system (release()).
using TGlobalMemory = TOwned<HGLOBAL, &FreeGlobal>;
// The files dropped on a window (WM_DROPFILES), whose receiver finishes the
// drop.
using TDroppedFiles = TOwned<HDROP, &::DragFinish>;

// A memory device context like `Like`'s; what is selected into it is
// selected out again before it goes.
class TMemoryDC {
 public:
  explicit TMemoryDC(HDC Like) : FDC(::CreateCompatibleDC(Like)) {}
  ~TMemoryDC() {
    while (FSelected > 0) ::SelectObject(FDC, FPrevious[--FSelected]);
    if (FDC != nullptr) ::DeleteDC(FDC);
  }
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;

  HDC Get() const { return FDC; }
  // Selects `Object` (a font, a bitmap) into the context while it lasts.
  void Select(HGDIOBJ Object) {
    const HGDIOBJ previous = ::SelectObject(FDC, Object);
    if (FSelected < kMostSelected) FPrevious[FSelected++] = previous;
  }

 private:
  static constexpr int kMostSelected = 4;
  HDC FDC;
  HGDIOBJ FPrevious[kMostSelected] = {};
  int FSelected = 0;
};

// What a window lends until it is given back: its device context (the
// screen's for no window) or its input method's context, null where it has
// none.
template <class Handle, auto Lend, auto GiveBack>
class TWindowLoan {
 public:
  explicit TWindowLoan(HWND Window) : FWindow(Window), FHandle(Lend(Window)) {}
  ~TWindowLoan() {
    if (FHandle != nullptr) GiveBack(FWindow, FHandle);
  }
  TWindowLoan(const TWindowLoan&) = delete;
  TWindowLoan& operator=(const TWindowLoan&) = delete;

  Handle Get() const { return FHandle; }

 private:
  HWND FWindow;
  Handle FHandle;
};

using TWindowDC = TWindowLoan<HDC, &::GetDC, &::ReleaseDC>;
using TImeContext = TWindowLoan<HIMC, &::ImmGetContext, &::ImmReleaseContext>;

// The clipboard, opened for `Owner` (null: for the task), closed again.
class TOpenClipboard {
 public:
  explicit TOpenClipboard(HWND Owner) : FOpen(::OpenClipboard(Owner) != FALSE) {}
  ~TOpenClipboard() {
    if (FOpen) ::CloseClipboard();
  }
  TOpenClipboard(const TOpenClipboard&) = delete;
  TOpenClipboard& operator=(const TOpenClipboard&) = delete;

  bool IsOpen() const { return FOpen; }

 private:
  bool FOpen;
};

// Global memory locked, as `Unit`s, while it lasts; null where it cannot be.
template <class Unit>
class TGlobalLock {
 public:
  explicit TGlobalLock(HGLOBAL Memory)
      : FMemory(Memory), FUnits(static_cast<Unit*>(Memory ? ::GlobalLock(Memory) : nullptr)) {}
  ~TGlobalLock() {
    if (FUnits != nullptr) ::GlobalUnlock(FMemory);
  }
  TGlobalLock(const TGlobalLock&) = delete;
  TGlobalLock& operator=(const TGlobalLock&) = delete;

  Unit* Units() const { return FUnits; }
  // How many units the memory has room for.
  std::size_t Size() const { return ::GlobalSize(FMemory) / sizeof(Unit); }

 private:
  HGLOBAL FMemory;
  Unit* FUnits;
};

// Holds one reference to a COM object; Put() hands a call the place for a
// new one.
template <class Interface>
class TComPtr {
 public:
  TComPtr() = default;
  ~TComPtr() { Reset(); }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  Interface* operator->() const { return FObject; }
  Interface* get() const { return FObject; }
  Interface** Put() {
    Reset();
    return &FObject;
  }

 private:
  void Reset() {
    if (FObject != nullptr) FObject->Release();
    FObject = nullptr;
  }
  Interface* FObject = nullptr;
};

}  // namespace platform
