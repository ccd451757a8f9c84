// The text area as UI Automation sees it, as Narrator reads it: an edit
// control with the Text pattern (ranges by character, word, line and
// paragraph, the selection, the caret and the rows on screen) and the Value
// pattern, telling of changes to its text and selection.
#pragma once

#include <initializer_list>

#include "textarea/win32/ComObject.h"
#include "textarea/win32/TextBufferUiaApi.h"
#include "textarea/win32/TextBufferWindow.h"

namespace textarea {

// The element of one area. It keeps only the window's handle: every answer
// asks the area as it is then, and once the window has gone every call
// answers that the element is no longer available. The window itself (its
// place, its process, whether it is enabled) is told by the system's host
// provider of the handle.
class TextBufferUia final : public ComObject<TextBufferUia, IRawElementProviderSimple,
                                             uia::ITextProvider2, uia::IValueProvider> {
 public:
  explicit TextBufferUia(HWND window);

  // The provider for WM_GETOBJECT with UI Automation's object id; 0 where
  // UI Automation cannot be loaded.
  static LRESULT answer(HWND window, WPARAM wParam);
  // Tells the clients that listen of an area's change; nothing until a
  // client has asked for an area.
  static void report(HWND window, TextBufferWindow::Change change);

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override;
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override;
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override;

  // ITextProvider, ITextProvider2
  HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** ranges) override;
  HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** ranges) override;
  HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child,
                                           uia::ITextRangeProvider** range) override;
  HRESULT STDMETHODCALLTYPE RangeFromPoint(uia::UiaPoint point,
                                           uia::ITextRangeProvider** range) override;
  HRESULT STDMETHODCALLTYPE get_DocumentRange(uia::ITextRangeProvider** range) override;
  HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(uia::SupportedTextSelection* kind) override;
  HRESULT STDMETHODCALLTYPE RangeFromAnnotation(IRawElementProviderSimple* annotation,
                                                uia::ITextRangeProvider** range) override;
  HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* isActive, uia::ITextRangeProvider** range) override;

  // IValueProvider
  HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) override;

 private:
  friend ComObject;

  ~TextBufferUia() = default;
  void* interfaceFor(REFIID id);
  // An array of the ranges [start, end) of the area, or null when out of memory.
  SAFEARRAY* rangesOf(std::initializer_list<TextRange> ranges) const;

  HWND window_;
};

}  // namespace textarea
