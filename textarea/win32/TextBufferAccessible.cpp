#include "textarea/win32/TextBufferAccessible.h"

#include <string>

#include "textarea/win32/TextBufferUia.h"
#include "textarea/win32/TextBufferWindow.h"

namespace textarea {
namespace {

bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

}  // namespace

BSTR TextBufferAccessible::bstrOf(std::u16string_view text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                           static_cast<UINT>(text.size()));
}

namespace {}  // namespace

void TextBufferAccessible::install() {
  TextBufferWindow::setAccessibility(&answer);
  TextBufferWindow::setChangeListener(&TextBufferUia::report);
}

void TextBufferAccessible::setValue(TextBufferWindow& area, std::u16string_view value) {
  TextDocument& document = area.document();
  document.setCaret(document.size(), 0);
  document.sealUndo();
  document.replaceSelection(value, EditKind::Other);
}

BSTR TextBufferAccessible::textOf(const TextBufferWindow& area) {
  const TextView text = area.document().text();
  BSTR value = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
  if (value != nullptr) text.CopyUtf16(reinterpret_cast<char16_t*>(value));
  return value;
}

LRESULT TextBufferAccessible::answer(HWND window, WPARAM wParam, LPARAM lParam) {
  if (static_cast<LONG>(lParam) == uia::kRootObjectId) return TextBufferUia::answer(window, wParam);
  if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&standard)))) {
    return 0;
  }
  auto* accessible = new TextBufferAccessible(window, standard);
  const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, accessible);
  accessible->Release();
  return result;
}

TextBufferAccessible::TextBufferAccessible(HWND window, IAccessible* standard)
    : window_(window), standard_(standard) {}

TextBufferAccessible::~TextBufferAccessible() { standard_->Release(); }

void* TextBufferAccessible::interfaceFor(REFIID id) {
  if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
    return static_cast<IAccessible*>(this);
  }
  return nullptr;
}

HRESULT TextBufferAccessible::GetTypeInfoCount(UINT* count) {
  return standard_->GetTypeInfoCount(count);
}
HRESULT TextBufferAccessible::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
  return standard_->GetTypeInfo(index, locale, info);
}
HRESULT TextBufferAccessible::GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) {
  return standard_->GetIDsOfNames(id, names, count, locale, ids);
}
HRESULT TextBufferAccessible::Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argument) {
  return standard_->Invoke(member, id, locale, flags, parameters, result, exception, argument);
}

HRESULT TextBufferAccessible::get_accParent(IDispatch** parent) {
  return standard_->get_accParent(parent);
}
HRESULT TextBufferAccessible::get_accChildCount(long* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT TextBufferAccessible::get_accChild(VARIANT, IDispatch** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  return E_INVALIDARG;
}
HRESULT TextBufferAccessible::get_accName(VARIANT child, BSTR* name) {
  if (name == nullptr) return E_POINTER;
  *name = nullptr;
  if (!isSelf(child)) return E_INVALIDARG;
  const TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return RPC_E_DISCONNECTED;
  // The standard object would take the window's text, the whole text.
  *name = bstrOf(area->accessibleName());
  return *name != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT TextBufferAccessible::get_accValue(VARIANT child, BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (!isSelf(child)) return E_INVALIDARG;
  const TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return RPC_E_DISCONNECTED;
  *value = textOf(*area);
  return *value != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT TextBufferAccessible::get_accDescription(VARIANT child, BSTR* description) {
  if (description == nullptr) return E_POINTER;
  *description = nullptr;
  if (!isSelf(child)) return E_INVALIDARG;
  const TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return RPC_E_DISCONNECTED;
  if (area->accessibleDescription().empty()) return S_FALSE;
  *description = bstrOf(area->accessibleDescription());
  return *description != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT TextBufferAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (role == nullptr) return E_POINTER;
  if (!isSelf(child)) return E_INVALIDARG;
  role->vt = VT_I4;
  role->lVal = ROLE_SYSTEM_TEXT;
  return S_OK;
}

HRESULT TextBufferAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (state == nullptr) return E_POINTER;
  if (!isSelf(child)) return E_INVALIDARG;
  const TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return RPC_E_DISCONNECTED;
  long flags = STATE_SYSTEM_FOCUSABLE;
  if (GetFocus() == window_) flags |= STATE_SYSTEM_FOCUSED;
  if (area->isReadOnly()) flags |= STATE_SYSTEM_READONLY;
  if (!IsWindowVisible(window_)) flags |= STATE_SYSTEM_INVISIBLE;
  state->vt = VT_I4;
  state->lVal = flags;
  return S_OK;
}

HRESULT TextBufferAccessible::get_accHelp(VARIANT child, BSTR* help) {
  return standard_->get_accHelp(child, help);
}
HRESULT TextBufferAccessible::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
  return standard_->get_accHelpTopic(file, child, topic);
}
HRESULT TextBufferAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  return standard_->get_accKeyboardShortcut(child, shortcut);
}
HRESULT TextBufferAccessible::get_accFocus(VARIANT* child) {
  return standard_->get_accFocus(child);
}
HRESULT TextBufferAccessible::get_accSelection(VARIANT* children) {
  return standard_->get_accSelection(children);
}
HRESULT TextBufferAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  return standard_->get_accDefaultAction(child, action);
}
HRESULT TextBufferAccessible::accSelect(long flags, VARIANT child) {
  return standard_->accSelect(flags, child);
}
HRESULT TextBufferAccessible::accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) {
  return standard_->accLocation(left, top, width, height, child);
}
HRESULT TextBufferAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
  return standard_->accNavigate(direction, start, end);
}
HRESULT TextBufferAccessible::accHitTest(long left, long top, VARIANT* child) {
  return standard_->accHitTest(left, top, child);
}
HRESULT TextBufferAccessible::accDoDefaultAction(VARIANT child) {
  return standard_->accDoDefaultAction(child);
}
HRESULT TextBufferAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT TextBufferAccessible::put_accValue(VARIANT child, BSTR value) {
  if (!isSelf(child)) return E_INVALIDARG;
  TextBufferWindow* area = TextBufferWindow::of(window_);
  if (area == nullptr) return RPC_E_DISCONNECTED;
  if (area->isReadOnly()) return E_ACCESSDENIED;
  setValue(*area,
           std::u16string_view(reinterpret_cast<const char16_t*>(value), SysStringLen(value)));
  return S_OK;
}

}  // namespace textarea
