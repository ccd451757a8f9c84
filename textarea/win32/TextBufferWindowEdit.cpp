// What the area answers as an edit control does: its messages for the text,
// the selection and undo, the clipboard (handed over only when asked for)
// and the system's edit menu.
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "platform/win32/Handles.h"
#include "textarea/win32/TextBufferWindow.h"

namespace textarea {
namespace {

std::u16string_view viewOf(const wchar_t* text) {
  return {reinterpret_cast<const char16_t*>(text), text ? std::wcslen(text) : 0};
}

// The edit control's menu entries, by the messages they send. Undo is
// EM_UNDO in Wine's menu and WM_UNDO in Windows' own.
constexpr std::pair<UINT, Command> kMenuCommands[] = {
    {EM_UNDO, Command::Undo},        {WM_UNDO, Command::Undo},   {WM_CUT, Command::Cut},
    {WM_COPY, Command::Copy},        {WM_PASTE, Command::Paste}, {WM_CLEAR, Command::Clear},
    {EM_SETSEL, Command::SelectAll},
};

// The owner's entries take the commands from here on, clear of the edit
// control's, which are the messages they send.
constexpr UINT kFirstOwnerEntry = 0x8000;

Command menuCommand(UINT id) {
  const auto found = std::find_if(std::begin(kMenuCommands), std::end(kMenuCommands),
                                  [&](const auto& entry) { return entry.first == id; });
  return found == std::end(kMenuCommands) ? Command::None : found->second;
}

// The edit control's context menu from the system, in its language: user32
// holds it as menu 1 on Windows and as "EDITMENU" under Wine. Null when
// neither is there.
platform::TMenu systemEditMenu() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  HMENU menu = LoadMenuW(user32, MAKEINTRESOURCEW(1));
  if (menu == nullptr) menu = LoadMenuW(user32, L"EDITMENU");
  return platform::TMenu(menu);
}

// The same entries, in English, where the system has none to lend.
platform::TMenu ownEditMenu() {
  platform::TMenu menu(CreateMenu());
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, EM_UNDO, L"&Undo");
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(popup, MF_STRING, WM_CUT, L"Cu&t");
  AppendMenuW(popup, MF_STRING, WM_COPY, L"&Copy");
  AppendMenuW(popup, MF_STRING, WM_PASTE, L"&Paste");
  AppendMenuW(popup, MF_STRING, WM_CLEAR, L"&Delete");
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(popup, MF_STRING, EM_SETSEL, L"Select &All");
  AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"");
  return menu;
}

// The owner's entries, below a separator.
void addOwnerEntries(HMENU popup, const std::vector<TextBufferWindow::MenuEntry>& entries) {
  if (entries.empty()) return;
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  UINT id = kFirstOwnerEntry;
  for (const TextBufferWindow::MenuEntry& entry : entries) {
    AppendMenuW(popup, MF_STRING | (entry.enabled && entry.action ? MF_ENABLED : MF_GRAYED), id++,
                reinterpret_cast<const wchar_t*>(entry.caption.c_str()));
  }
}

}  // namespace

LRESULT TextBufferWindow::onText(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    document().setText(viewOf(reinterpret_cast<const wchar_t*>(lParam)));
    return TRUE;
  }
  if (message == WM_GETTEXTLENGTH) {
    return static_cast<LRESULT>(std::min<TextIndex>(document().size(), INT_MAX));
  }
  auto* buffer = reinterpret_cast<wchar_t*>(lParam);
  if (buffer == nullptr || wParam == 0) return 0;
  const TextView text = document().text().substr(0, wParam - 1);
  text.CopyUtf16(reinterpret_cast<char16_t*>(buffer));
  buffer[text.size()] = L'\0';
  return static_cast<LRESULT>(text.size());
}

LRESULT TextBufferWindow::onEdit(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_CANUNDO:
      return document().canUndo();
    case EM_GETSEL: {
      const auto [start, end] = document().selection();
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
      return MAKELRESULT(std::min<TextIndex>(start, 0xFFFF), std::min<TextIndex>(end, 0xFFFF));
    }
    case EM_SETSEL: {
      // As an edit control takes it: -1 for the start drops the selection,
      // and an end of -1 means the end of the text.
      const auto start = static_cast<TextIndex>(static_cast<int>(wParam));
      const auto end = static_cast<TextIndex>(static_cast<int>(lParam));
      const TextIndex size = document().size();
      const TextIndex anchor = start < 0 ? document().cursor() : std::min(start, size);
      const TextIndex cursor = start < 0 ? anchor : end < 0 ? size : std::min(end, size);
      view_.select(snap(document().text(), cursor), snap(document().text(), anchor));
      view_.ensureCaretVisible();
      return 0;
    }
    case EM_REPLACESEL:
      if (!isReadOnly()) {
        document().sealUndo();
        document().replaceSelection(viewOf(reinterpret_cast<const wchar_t*>(lParam)),
                                    EditKind::Other);
      }
      return 0;
    case EM_SETREADONLY:
      setReadOnly(wParam != 0);
      NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
      return TRUE;
    default:  // WM_UNDO, EM_UNDO
      view_.command(Command::Undo);
      return TRUE;
  }
}

LRESULT TextBufferWindow::onClipboard(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      view_.command(menuCommand(message));
      break;
    case WM_RENDERFORMAT:
      if (wParam == CF_UNICODETEXT) renderCopy();
      break;
    case WM_RENDERALLFORMATS: {
      // Going away while the clipboard still waits for the text: it gets it now.
      const platform::TOpenClipboard clipboard(window_);
      if (clipboard.IsOpen() && GetClipboardOwner() == window_) renderCopy();
      break;
    }
    default:  // WM_DESTROYCLIPBOARD
      copiedPrefix_.clear();
      copied_ = TextStorage();
      copiedSuffix_.clear();
      break;
  }
  return 0;
}

void TextBufferWindow::copySelection() { copyText({}, document().selectedText(), {}); }

void TextBufferWindow::copyText(TextView prefix, TextView text, TextView suffix) {
  const platform::TOpenClipboard clipboard(window_);
  if (!clipboard.IsOpen()) return;
  // The text is handed over only when a program asks for it (delayed
  // rendering): a big picture's text, in its compact form, is kept until
  // then, and turned into the clipboard's UTF-16 once, by whoever pastes.
  EmptyClipboard();
  copiedPrefix_ = prefix.ToUtf16();
  copied_ = TextStorage(text);
  copiedSuffix_ = suffix.ToUtf16();
  SetClipboardData(CF_UNICODETEXT, nullptr);
}

void TextBufferWindow::renderCopy() {
  const TextView text = copied_.view();
  const std::size_t size = copiedPrefix_.size() + text.size() + copiedSuffix_.size();
  if (size == 0) return;
  platform::TGlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, (size + 1) * sizeof(wchar_t)));
  if (block == nullptr) return;
  {
    const platform::TGlobalLock<char16_t> units(block.get());
    if (units.Units() == nullptr) return;
    char16_t* out = std::copy(copiedPrefix_.begin(), copiedPrefix_.end(), units.Units());
    text.CopyUtf16(out);
    out = std::copy(copiedSuffix_.begin(), copiedSuffix_.end(), out + text.size());
    *out = u'\0';
  }
  // Once set, the block is the clipboard's.
  if (SetClipboardData(CF_UNICODETEXT, block.get()) != nullptr) block.release();
}

bool TextBufferWindow::clipboardHasText() {
  return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
}

void TextBufferWindow::readClipboard(const std::function<void(TextView)>& take) {
  const platform::TOpenClipboard clipboard(window_);
  if (!clipboard.IsOpen()) return;
  const platform::TGlobalLock<const char16_t> units(GetClipboardData(CF_UNICODETEXT));
  if (units.Units() == nullptr) return;
  // The block may be larger than its text, or lack the final null. The
  // document takes the text from the block itself, in its own compact form,
  // rather than from a copy of a big picture's 134 MB of UTF-16.
  const char16_t* end = std::find(units.Units(), units.Units() + units.Size(), u'\0');
  take(std::u16string_view(units.Units(), static_cast<std::size_t>(end - units.Units())));
}

LRESULT TextBufferWindow::onContextMenu(POINT screen) {
  if (screen.x == -1 && screen.y == -1) {
    // From the keyboard: at the caret.
    const Rect caret = view_.caretRect();
    screen = {caret.left, caret.top};
    ClientToScreen(window_, &screen);
  }
  platform::TMenu menu = systemEditMenu();
  if (menu == nullptr) menu = ownEditMenu();
  HMENU popup = GetSubMenu(menu.get(), 0);
  // Entries of the system's menu this area has no use for stay out, and so
  // do the separators they leave doubled or last; the others are enabled
  // where their command can run.
  bool separatorBelow = true;
  for (int i = GetMenuItemCount(popup) - 1; i >= 0; --i) {
    const UINT id = GetMenuItemID(popup, i);
    const Command command = menuCommand(id);
    const bool separator = id == 0;
    if (id == static_cast<UINT>(-1) || (!separator && command == Command::None) ||
        (separator && separatorBelow)) {
      DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
      continue;
    }
    if (!separator) {
      EnableMenuItem(popup, id, MF_BYCOMMAND | (view_.canDo(command) ? MF_ENABLED : MF_GRAYED));
    }
    separatorBelow = separator;
  }
  const std::vector<MenuEntry> entries = menuEntries_ ? menuEntries_() : std::vector<MenuEntry>();
  addOwnerEntries(popup, entries);
  const UINT chosen =
      static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                       screen.x, screen.y, 0, window_, nullptr));
  if (chosen >= kFirstOwnerEntry && chosen - kFirstOwnerEntry < entries.size()) {
    if (const auto& action = entries[chosen - kFirstOwnerEntry].action) action();
  } else if (chosen != 0) {
    view_.command(menuCommand(chosen));
  }
  return 0;
}

}  // namespace textarea
