#include "Unit1.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/win32/Application.h"
#include "app/win32/Controls.h"
#include "app/win32/DesignText.h"
#include "app/win32/DroppedFiles.h"
#include "app/win32/PictureTransfer.h"
#include "app/win32/StyleManager.h"
#include "convert/PictureToText.h"
#include "convert/TextToPicture.h"
#include "design/MemoMenu.h"
#include "design/Product.h"
#include "platform/MemoryStream.h"

namespace win32app {

TForm1* Form1 = nullptr;
std::u16string ProductCode;
std::u16string ProductTitle;

namespace {

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kPageClass[] = L"TTabSheet";
constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExtendedStyle = WS_EX_APPWINDOW;
// Control ids count from here in the design's order, clear of the ids the
// system gives commands of its own (IDOK, IDCANCEL...).
constexpr int kFirstControlId = 100;

std::u16string TextOf(HWND window) {
  std::wstring text(::GetWindowTextLengthW(window) + 1, L'\0');
  text.resize(::GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
  return std::u16string(Utf16Of(text));
}

void SetText(HWND window, std::u16string_view text) {
  const std::wstring wide(WideOf(text));
  ::SetWindowTextW(window, wide.c_str());
}

bool KeyHeld(int key) { return ::GetKeyState(key) < 0; }

// Whether the key, with the modifiers held, is one of the text area's paste
// keys.
bool IsPasteKey(WPARAM key) {
  if (KeyHeld(VK_MENU)) return false;
  return key == 'V' ? KeyHeld(VK_CONTROL) && !KeyHeld(VK_SHIFT)
                    : KeyHeld(VK_SHIFT) && !KeyHeld(VK_CONTROL);
}

HICON LoadMainIcon(int width_metric, int height_metric) {
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                         ::GetSystemMetrics(width_metric),
                                         ::GetSystemMetrics(height_metric), LR_DEFAULTCOLOR));
}

}  // namespace

void TForm1::RegisterClasses() {
  static const bool registered = [] {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = WindowProc;
    form.hInstance = instance;
    form.hIcon = LoadMainIcon(SM_CXICON, SM_CYICON);
    form.hIconSm = LoadMainIcon(SM_CXSMICON, SM_CYSMICON);
    form.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    form.lpszClassName = kFormClass;
    WNDCLASSEXW page{};
    page.cbSize = sizeof page;
    page.lpfnWndProc = PageProc;
    page.hInstance = instance;
    page.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    page.lpszClassName = kPageClass;
    if (!::RegisterClassExW(&form) || !::RegisterClassExW(&page))
      RaiseLastError("Cannot register the main window's classes");
    return true;
  }();
  (void)registered;
}

TForm1::TForm1() : Shell(&FSystemShell) {
  RegisterClasses();
  if (::CreateWindowExW(kFormExtendedStyle, kFormClass, L"", kFormStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                        ::GetModuleHandleW(nullptr), this) == nullptr)
    RaiseLastError("Cannot create the main window");
  FDpi = ::GetDpiForWindow(FHandle);
  BuildControls();
  Layout(FDpi);
  SizeAndCentre();
}

TForm1::~TForm1() = default;

void TForm1::BuildControls() {
  FControls[kWindowName] = FHandle;
  int id = kFirstControlId;
  for (const design::Control& control : design::Controls()) {
    if (HWND window = Build(control, FControls.at(WindowParentOf(control)), id++))
      FControls[control.name] = window;
  }
  Button1 = ControlHandle("Button1");
  Edit_SoftVer = ControlHandle("Edit_SoftVer");
  Button2 = ControlHandle("Button2");
  PageControl1 = ControlHandle("PageControl1");
  TabSheet1 = ControlHandle("TabSheet1");
  TabSheet2 = ControlHandle("TabSheet2");
  Label1 = ControlHandle("Label1");
  GroupBox1 = ControlHandle("GroupBox1");
  Button3 = ControlHandle("Button3");
  Button4 = ControlHandle("Button4");
  TabSheet3 = ControlHandle("TabSheet3");
  GroupBox2 = ControlHandle("GroupBox2");
  Label2 = ControlHandle("Label2");
  // A group box only draws a frame: below the controls it frames, it never
  // paints over them.
  for (HWND frame : {GroupBox1, GroupBox2})
    ::SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Files from Explorer are taken anywhere on the converter page: the system
  // hands a drop on Memo1, the frame or a button to the nearest window up
  // that accepts files.
  ::DragAcceptFiles(TabSheet1, TRUE);
  Memo1->Area().setMenuEntries([this] { return Memo1MenuEntries(); });
  TabCtrl_SetCurSel(PageControl1, 0);
  ShowActivePage();
  // The first control in the keyboard order gets the focus at the first
  // activation.
  FFocused = Button1;
}

HWND TForm1::Build(const design::Control& Control, HWND Parent, int Id) {
  switch (Control.kind) {
    case design::Kind::kMemo: {
      std::unique_ptr<TTextAreaWindow> area = CreateTextAreaWindow(Parent, Control, Id);
      HWND window = area->Handle();
      static_assert(std::size(design::kMemoNames) == 2, "a field for each text area");
      std::unique_ptr<TTextAreaWindow>* const fields[] = {&Memo1, &Memo2};
      *fields[design::MemoIndex(Control.name)] = std::move(area);
      return window;
    }
    case design::Kind::kPage: {
      const std::wstring caption(WideOf(Control.text));
      HWND page = ::CreateWindowExW(
          WS_EX_CONTROLPARENT, kPageClass, caption.c_str(), WS_CHILD, 0, 0, 0, 0, Parent,
          reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), ::GetModuleHandleW(nullptr), nullptr);
      if (page == nullptr) RaiseLastError("Cannot create the page " + std::string(Control.name));
      TCITEMW tab{};
      tab.mask = TCIF_TEXT;
      tab.pszText = const_cast<wchar_t*>(caption.c_str());
      TabCtrl_InsertItem(Parent, TabCtrl_GetItemCount(Parent), &tab);
      FPages.push_back(page);
      return page;
    }
    case design::Kind::kOpenDialog:
      OpenPictureDialog1 = std::make_unique<TOpenPictureDialog>(FHandle);
      OpenPictureDialog1->SetFilter(design::kPictureFilter);
      return nullptr;
    default:
      return CreateControl(Control, Parent, Id);
  }
}

void TForm1::Layout(UINT dpi) {
  FFont = CreateWindowFont(dpi);
  // The tabs' padding is in pixels, the tab control's own 6 x 3 at 96 DPI:
  // scaled as everything else, before the new font sizes the tabs.
  TabCtrl_SetPadding(PageControl1, Scaled(6, dpi), Scaled(3, dpi));
  for (const design::Control& control : design::Controls()) {
    const auto found = FControls.find(control.name);
    if (found == FControls.end()) continue;
    HWND window = found->second;
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), FALSE);
    if (control.kind == design::Kind::kPage) continue;
    RECT place = PlaceOf(control, dpi);
    if (control.fits_text) {
      const SIZE size = TextSize(window, FFont.get());
      place.right = place.left + size.cx;
      place.bottom = place.top + size.cy;
    }
    ::MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 TRUE);
  }
  // The pages fill the page control's area below its tabs.
  RECT area;
  ::GetClientRect(PageControl1, &area);
  TabCtrl_AdjustRect(PageControl1, FALSE, &area);
  for (HWND page : FPages)
    ::MoveWindow(page, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void TForm1::SizeAndCentre() {
  RECT frame{0, 0, Scaled(design::kClientWidth, FDpi), Scaled(design::kClientHeight, FDpi)};
  ::AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, kFormExtendedStyle, FDpi);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(FHandle, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  ::SetWindowPos(FHandle, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::ShowActivePage() {
  const int active = TabCtrl_GetCurSel(PageControl1);
  for (int i = 0; i < static_cast<int>(FPages.size()); ++i)
    ::ShowWindow(FPages[i], i == active ? SW_SHOW : SW_HIDE);
}

void TForm1::DoCreate() {
  Guarded([this] { FormCreate(); });
}

bool TForm1::DialogKey(const MSG& Message) {
  if (Message.message != WM_KEYDOWN) return false;
  if (Message.hwnd != FHandle && !::IsChild(FHandle, Message.hwnd)) return false;
  switch (Message.wParam) {
    case VK_TAB:
      // Ctrl+Tab stays with the control, as a tab in a text.
      if (::GetKeyState(VK_CONTROL) < 0) return false;
      SelectNext(::GetKeyState(VK_SHIFT) >= 0);
      return true;
    case VK_RETURN:
      // Enter presses the button with the focus; in a text area it starts a
      // new line.
      for (HWND button : {Button1, Button2, Button3, Button4}) {
        if (Message.hwnd != button) continue;
        ::SendMessageW(::GetParent(button), WM_COMMAND,
                       MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
        return true;
      }
      return false;
    case 'V':
    case VK_INSERT:
      // Ctrl+V or Shift+Insert in Memo1 with a picture and no text on the
      // clipboard: the picture, as if picked; with text, the area pastes it.
      if (Message.hwnd != Memo1->Handle() || Memo1->Area().isReadOnly() ||
          !IsPasteKey(Message.wParam) || !ClipboardHoldsPicture())
        return false;
      Guarded([this] { Memo1PastePicture(); });
      return true;
    case 'C':
      // Ctrl+Shift+C in Memo1 copies its Data URI.
      if (Message.hwnd != Memo1->Handle() || ::GetKeyState(VK_CONTROL) >= 0 ||
          ::GetKeyState(VK_SHIFT) >= 0 || ::GetKeyState(VK_MENU) < 0)
        return false;
      Guarded([this] { Memo1CopyAs(convert::TCopyForm::DataUri); });
      return true;
    default:
      return false;
  }
}

void TForm1::SelectNext(bool Forward) {
  std::vector<HWND> stops;
  for (const design::Control* control : design::TabOrder()) {
    HWND window = ControlHandle(control->name);
    if (::IsWindowVisible(window) && ::IsWindowEnabled(window)) stops.push_back(window);
  }
  if (stops.empty()) return;
  // The stop with the focus, or else the one the focus is inside (the page
  // control holds the pages' controls).
  const HWND focus = ::GetFocus();
  auto at = std::find(stops.begin(), stops.end(), focus);
  if (at == stops.end())
    at =
        std::find_if(stops.begin(), stops.end(), [&](HWND stop) { return ::IsChild(stop, focus); });
  std::size_t next = Forward ? 0 : stops.size() - 1;
  if (at != stops.end()) {
    const std::size_t current = static_cast<std::size_t>(at - stops.begin());
    next = (current + (Forward ? 1 : stops.size() - 1)) % stops.size();
  }
  // Moving by keyboard shows where the focus is, as the dialog manager does.
  ::SendMessageW(FHandle, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  ::SetFocus(stops[next]);
}

void TForm1::FormCreate() {
  ProductCode = design::kProductCode;
  ProductTitle = design::kProductTitle;
  const std::u16string version = TextOf(Edit_SoftVer);
  SetText(FHandle, ProductTitle + version);
  std::wstring title(WideOf(ProductTitle));
  TCITEMW tab{};
  tab.mask = TCIF_TEXT;
  tab.pszText = title.data();
  TabCtrl_SetItem(PageControl1, 0, &tab);
  SetText(TabSheet1, ProductTitle);
}

void TForm1::Button1Click() { Close(); }

void TForm1::Button2Click() {
  const std::u16string version = TextOf(Edit_SoftVer);
  OpenAddress(*Shell, FHandle, design::UpdateAddress(ProductCode, version));
}

// The dialog first: cancelled, it leaves the text and its file as they are.
void TForm1::Button3Click() {
  if (OpenPictureDialog1->Execute()) EncodePicture(OpenPictureDialog1->FileName());
}

void TForm1::Button4Click() {
  TFileManager fileManager(*Shell, FHandle);
  convert::TextToPicture(*Memo1, Application()->ExeName(), fileManager);
}

void TForm1::Memo1PastePicture() {
  platform::TMemoryStream png;
  if (!PastedPicture(FHandle, png)) return;
  png.SetPosition(0);
  FPictureFile.clear();
  convert::StreamToText(png, *Memo1, this);
}

void TForm1::EncodePicture(const std::string& FileName) {
  FPictureFile.clear();
  convert::TGivenFile chosen(FileName);
  convert::PictureToText(chosen, *Memo1, this);
  FPictureFile = FileName;
}

void TForm1::Memo1CopyAs(convert::TCopyForm Form) {
  const auto picture = Memo1->PictureText(FPictureFile);
  if (!picture) return;
  const std::string prefix = picture->Prefix(Form);
  Memo1->Area().copyText(platform::TTextView::Latin1(prefix), picture->Base64(),
                         platform::TTextView::Latin1(convert::TPictureText::Suffix(Form)));
}

std::vector<textarea::TextBufferWindow::MenuEntry> TForm1::Memo1MenuEntries() {
  const bool picture = Memo1->HoldsPicture();
  const auto copyAs = [this, picture](const design::MenuEntry& Entry, convert::TCopyForm Form,
                                      std::u16string_view Shortcut = {}) {
    std::u16string caption(Entry.text);
    if (!Shortcut.empty()) (caption += u'\t') += Shortcut;
    return textarea::TextBufferWindow::MenuEntry{std::move(caption), picture, [this, Form] {
                                                   Guarded([this, Form] { Memo1CopyAs(Form); });
                                                 }};
  };
  return {copyAs(design::kCopyAsDataUri, convert::TCopyForm::DataUri, u"Ctrl+Shift+C"),
          copyAs(design::kCopyAsCssBackground, convert::TCopyForm::CssBackground),
          copyAs(design::kCopyAsHtmlImage, convert::TCopyForm::HtmlImage),
          {std::u16string(design::kPastePicture.text),
           !Memo1->Area().isReadOnly() && ClipboardHoldsPicture(),
           [this] { Guarded([this] { Memo1PastePicture(); }); }}};
}

LRESULT CALLBACK TForm1::WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  if (Message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(L)->lpCreateParams);
    form->FHandle = Window;
    ::SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(Window, GWLP_USERDATA));
  if (form == nullptr) return ::DefWindowProcW(Window, Message, W, L);
  if (Message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
    form->FHandle = nullptr;
  }
  return form->HandleMessage(Message, W, L);
}

// A page passes what its controls tell their parent, and files dropped on
// it, on to the main window, and paints its background in the style's
// colour.
LRESULT CALLBACK TForm1::PageProc(HWND Page, UINT Message, WPARAM W, LPARAM L) {
  switch (Message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_DROPFILES:
      return ::SendMessageW(::GetAncestor(Page, GA_ROOT), Message, W, L);
    case WM_ERASEBKGND: {
      RECT area;
      ::GetClientRect(Page, &area);
      ::FillRect(reinterpret_cast<HDC>(W), &area, TStyleManager::WindowBrush());
      return 1;
    }
    default:
      return ::DefWindowProcW(Page, Message, W, L);
  }
}

LRESULT TForm1::HandleMessage(UINT Message, WPARAM W, LPARAM L) {
  const HWND window = FHandle;
  switch (Message) {
    case WM_COMMAND:
      OnCommand(reinterpret_cast<HWND>(L), HIWORD(W));
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(L));
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      return OnControlColor(reinterpret_cast<HDC>(W), false);
    case WM_CTLCOLOREDIT:
      return OnControlColor(reinterpret_cast<HDC>(W), true);
    case WM_ERASEBKGND:
      OnEraseBackground(reinterpret_cast<HDC>(W));
      return 1;
    case WM_ACTIVATE:
      OnActivate(LOWORD(W) != WA_INACTIVE);
      break;
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(W), *reinterpret_cast<const RECT*>(L));
      return 0;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(W));
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window, Message, W, L);
}

void TForm1::OnCommand(HWND Control, UINT Code) {
  if (Code != BN_CLICKED) return;
  if (Control == Button1) Guarded([this] { Button1Click(); });
  if (Control == Button2) Guarded([this] { Button2Click(); });
  if (Control == Button3) Guarded([this] { Button3Click(); });
  if (Control == Button4) Guarded([this] { Button4Click(); });
}

LRESULT TForm1::OnNotify(const NMHDR& Header) {
  if (Header.hwndFrom == PageControl1 && Header.code == TCN_SELCHANGE) ShowActivePage();
  return 0;
}

LRESULT TForm1::OnControlColor(HDC Dc, bool TextArea) {
  const TPalette palette = TStyleManager::Palette();
  ::SetTextColor(Dc, TextArea ? palette.Text : palette.WindowText);
  ::SetBkColor(Dc, TextArea ? palette.Base : palette.Window);
  return reinterpret_cast<LRESULT>(TextArea ? TStyleManager::BaseBrush()
                                            : TStyleManager::WindowBrush());
}

void TForm1::OnEraseBackground(HDC Dc) {
  RECT area;
  ::GetClientRect(FHandle, &area);
  ::FillRect(Dc, &area, TStyleManager::WindowBrush());
}

// The window remembers which control had the focus when it lost the
// activation, and gives it back when it is active again.
void TForm1::OnActivate(bool Active) {
  if (Active) return;
  const HWND focus = ::GetFocus();
  if (focus != nullptr && ::IsChild(FHandle, focus)) FFocused = focus;
}

void TForm1::OnSetFocus() {
  if (FFocused != nullptr && ::IsWindow(FFocused)) ::SetFocus(FFocused);
}

void TForm1::OnDpiChanged(UINT Dpi, const RECT& Suggested) {
  FDpi = Dpi;
  Layout(Dpi);
  ::SetWindowPos(FHandle, nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
                 Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Of several files, the first is taken.
void TForm1::OnDropFiles(HDROP Drop) {
  const std::optional<std::string> file = TakeFirstDroppedFile(Drop);
  if (file) Guarded([this, &file] { EncodePicture(*file); });
}

void TForm1::OnDestroy() {
  TApplication* application = Application();
  if (application != nullptr && application->MainForm() == this) ::PostQuitMessage(0);
}

}  // namespace win32app
