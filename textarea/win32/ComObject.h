// The IUnknown of the text area's COM objects, written once: each object is
// made with new holding one reference, counted across threads, and deleted
// at its last Release; it names only the interfaces it answers for.
#pragma once

#include <windows.h>

namespace textarea {

// The base of `Object`, which implements `Interfaces` and answers for them
// through its `interfaceFor(id)`: the interface `id` names, or null.
template <class Object, class... Interfaces>
class ComObject : public Interfaces... {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = static_cast<Object*>(this)->interfaceFor(id);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete static_cast<Object*>(this);
    return static_cast<ULONG>(left);
  }

 protected:
  ComObject() = default;
  ~ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

 private:
  LONG references_ = 1;
};

}  // namespace textarea
