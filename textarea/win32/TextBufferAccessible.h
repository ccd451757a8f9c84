// The text area as screen readers see it on Windows, through Microsoft
// Active Accessibility: an editable text whose value is the area's text.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <oleacc.h>

#include <string_view>

#include "textarea/win32/ComObject.h"

namespace textarea {

class TextBufferWindow;

// The area's client object for Active Accessibility; UI Automation's
// provider is TextBufferUia, which install() answers with too. What the system's standard object of
// a window answers well (its place, parent, name from the label before it, keyboard shortcut) it
// answers; the role, value and state are the text area's own. A client may keep the object after
// the window has gone: it then answers that it is disconnected.
class TextBufferAccessible final : public ComObject<TextBufferAccessible, IAccessible> {
 public:
  // Answers every text area's WM_GETOBJECT from now on, for Active
  // Accessibility and UI Automation, and tells UI Automation of its changes.
  static void install();
  // Replaces the whole text of `area` as one undoable edit, as typing over
  // it would, for a screen reader that sets the value.
  static void setValue(TextBufferWindow& area, std::u16string_view value);
  // The whole text of `area`, as an edit control gives it; null when out of
  // memory.
  static BSTR textOf(const TextBufferWindow& area);
  // `text` as a BSTR; null when out of memory.
  static BSTR bstrOf(std::u16string_view text);

  // IDispatch, answered by the standard object.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument) override;

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  friend ComObject;

  TextBufferAccessible(HWND window, IAccessible* standard);
  ~TextBufferAccessible();
  void* interfaceFor(REFIID id);
  // The object `lParam` names of `window`, for WM_GETOBJECT.
  static LRESULT answer(HWND window, WPARAM wParam, LPARAM lParam);

  HWND window_;
  IAccessible* standard_;
};

}  // namespace textarea
