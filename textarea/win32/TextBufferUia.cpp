#include "textarea/win32/TextBufferUia.h"

#include "textarea/win32/TextBufferAccessible.h"
#include "textarea/win32/TextBufferUiaRange.h"

namespace textarea {
namespace {

void setBool(VARIANT* value, bool on) {
  value->vt = VT_BOOL;
  value->boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
}

}  // namespace

TextBufferUia::TextBufferUia(HWND window) : window_(window) {}

LRESULT TextBufferUia::answer(HWND window, WPARAM wParam) {
  const uia::Core* core = uia::load();
  if (core == nullptr) return 0;
  auto* element = new TextBufferUia(window);
  const LRESULT result =
      core->returnRawElementProvider(window, wParam, uia::kRootObjectId, element);
  element->Release();
  return result;
}

void TextBufferUia::report(HWND window, TextBufferWindow::Change change) {
  const uia::Core* core = uia::loaded();
  if (core == nullptr) return;
  if (change == TextBufferWindow::Change::Destroyed) {
    // The system lets go of what it holds of this window's element.
    core->returnRawElementProvider(window, 0, 0, nullptr);
    return;
  }
  if (!core->clientsAreListening()) return;
  auto* element = new TextBufferUia(window);
  // An edit leaves the caret somewhere new too.
  if (change == TextBufferWindow::Change::Text) {
    core->raiseAutomationEvent(element, uia::kTextChangedEvent);
  }
  core->raiseAutomationEvent(element, uia::kTextSelectionChangedEvent);
  element->Release();
}

void* TextBufferUia::interfaceFor(REFIID id) {
  if (id == __uuidof(IUnknown) || id == __uuidof(IRawElementProviderSimple)) {
    return static_cast<IRawElementProviderSimple*>(this);
  }
  if (id == __uuidof(uia::ITextProvider) || id == __uuidof(uia::ITextProvider2)) {
    return static_cast<uia::ITextProvider2*>(this);
  }
  if (id == __uuidof(uia::IValueProvider)) return static_cast<uia::IValueProvider*>(this);
  return nullptr;
}

HRESULT TextBufferUia::get_ProviderOptions(ProviderOptions* options) {
  if (options == nullptr) return E_POINTER;
  // The system calls it on the window's thread, as the area must be asked.
  *options = ProviderOptions_ServerSideProvider;
  return S_OK;
}

HRESULT TextBufferUia::GetPatternProvider(PATTERNID pattern, IUnknown** provider) {
  if (provider == nullptr) return E_POINTER;
  *provider = nullptr;
  if (TextBufferWindow::of(window_) == nullptr) return uia::kElementNotAvailable;
  if (pattern == UIA_TextPatternId || pattern == UIA_TextPattern2Id) {
    *provider = static_cast<uia::ITextProvider2*>(this);
  } else if (pattern == UIA_ValuePatternId) {
    *provider = static_cast<uia::IValueProvider*>(this);
  } else {
    return S_OK;
  }
  AddRef();
  return S_OK;
}

HRESULT TextBufferUia::GetPropertyValue(PROPERTYID property, VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  VariantInit(value);
  const TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return uia::kElementNotAvailable;
  switch (property) {
    case UIA_ControlTypePropertyId:
      value->vt = VT_I4;
      value->lVal = uia::kEditControlType;
      break;
    case UIA_NamePropertyId:
      // Never the host's, the window's text, which is the whole text.
      value->vt = VT_BSTR;
      value->bstrVal = TextBufferAccessible::bstrOf(area->accessibleName());
      break;
    case UIA_HelpTextPropertyId:
      value->vt = VT_BSTR;
      value->bstrVal = TextBufferAccessible::bstrOf(area->accessibleDescription());
      break;
    case UIA_IsKeyboardFocusablePropertyId:
      setBool(value, true);
      break;
    case UIA_HasKeyboardFocusPropertyId:
      setBool(value, GetFocus() == window_);
      break;
    case UIA_IsPasswordPropertyId:
      setBool(value, false);
      break;
    case UIA_IsTextPatternAvailablePropertyId:
    case UIA_IsTextPattern2AvailablePropertyId:
    case UIA_IsValuePatternAvailablePropertyId:
      setBool(value, true);
      break;
    case UIA_ValueIsReadOnlyPropertyId:
      setBool(value, area->isReadOnly());
      break;
    default:
      break;  // the host's answer, or none
  }
  return S_OK;
}

HRESULT TextBufferUia::get_HostRawElementProvider(IRawElementProviderSimple** host) {
  if (host == nullptr) return E_POINTER;
  *host = nullptr;
  const uia::Core* core = uia::loaded();
  return core != nullptr ? core->hostProviderFromHwnd(window_, host) : E_FAIL;
}

SAFEARRAY* TextBufferUia::rangesOf(std::initializer_list<TextRange> ranges) const {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(ranges.size()));
  if (array == nullptr) return nullptr;
  LONG index = 0;
  for (const auto& [start, end] : ranges) {
    TextBufferUiaRange* range = TextBufferUiaRange::make(window_, start, end);
    SafeArrayPutElement(array, &index, static_cast<IUnknown*>(range));  // takes a reference
    range->Release();
    ++index;
  }
  return array;
}

HRESULT TextBufferUia::GetSelection(SAFEARRAY** ranges) {
  if (ranges == nullptr) return E_POINTER;
  *ranges = nullptr;
  const TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return uia::kElementNotAvailable;
  // With nothing selected, the caret, as a range of no characters.
  *ranges = rangesOf({area->document().selection()});
  return *ranges != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT TextBufferUia::GetVisibleRanges(SAFEARRAY** ranges) {
  if (ranges == nullptr) return E_POINTER;
  *ranges = nullptr;
  TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return uia::kElementNotAvailable;
  const TextBufferLayout& layout = area->view().layout();
  const TextIndex top = area->view().topRow();
  const TextIndex below = top + area->view().visibleRows();
  // Past the last row, rowStart gives the last row's start.
  const TextIndex following = layout.rowStart(below);
  const TextIndex end =
      following > layout.rowStart(below - 1) ? following : area->document().size();
  *ranges = rangesOf({{layout.rowStart(top), end}});
  return *ranges != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT TextBufferUia::RangeFromChild(IRawElementProviderSimple*, uia::ITextRangeProvider** range) {
  if (range == nullptr) return E_POINTER;
  *range = nullptr;
  return E_INVALIDARG;  // the text holds no elements
}

HRESULT TextBufferUia::RangeFromPoint(uia::UiaPoint point, uia::ITextRangeProvider** range) {
  if (range == nullptr) return E_POINTER;
  *range = nullptr;
  TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return uia::kElementNotAvailable;
  POINT at{static_cast<LONG>(point.x), static_cast<LONG>(point.y)};
  ScreenToClient(window_, &at);
  const TextIndex position = area->view().caretAt({at.x, at.y}).position;
  *range = TextBufferUiaRange::make(window_, position, position);
  return S_OK;
}

HRESULT TextBufferUia::get_DocumentRange(uia::ITextRangeProvider** range) {
  if (range == nullptr) return E_POINTER;
  *range = nullptr;
  const TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return uia::kElementNotAvailable;
  *range = TextBufferUiaRange::make(window_, 0, area->document().size());
  return S_OK;
}

HRESULT TextBufferUia::get_SupportedTextSelection(uia::SupportedTextSelection* kind) {
  if (kind == nullptr) return E_POINTER;
  *kind = uia::SupportedTextSelection_Single;
  return S_OK;
}

HRESULT TextBufferUia::RangeFromAnnotation(IRawElementProviderSimple*,
                                           uia::ITextRangeProvider** range) {
  if (range == nullptr) return E_POINTER;
  *range = nullptr;
  return E_INVALIDARG;  // the text has no annotations
}

HRESULT TextBufferUia::GetCaretRange(BOOL* isActive, uia::ITextRangeProvider** range) {
  if (isActive == nullptr || range == nullptr) return E_POINTER;
  *range = nullptr;
  const TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return uia::kElementNotAvailable;
  *isActive = GetFocus() == window_;
  const TextIndex cursor = area->document().cursor();
  *range = TextBufferUiaRange::make(window_, cursor, cursor);
  return S_OK;
}

HRESULT TextBufferUia::SetValue(LPCWSTR value) {
  if (value == nullptr) return E_INVALIDARG;
  TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return uia::kElementNotAvailable;
  if (area->isReadOnly()) return uia::kElementNotEnabled;
  TextBufferAccessible::setValue(*area, reinterpret_cast<const char16_t*>(value));
  return S_OK;
}

HRESULT TextBufferUia::get_Value(BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  const TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return uia::kElementNotAvailable;
  // The whole text, as an edit control gives it; the Text pattern reads it
  // by range.
  *value = TextBufferAccessible::textOf(*area);
  return *value != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT TextBufferUia::get_IsReadOnly(BOOL* readOnly) {
  if (readOnly == nullptr) return E_POINTER;
  const TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return uia::kElementNotAvailable;
  *readOnly = area->isReadOnly();
  return S_OK;
}

}  // namespace textarea
