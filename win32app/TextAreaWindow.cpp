#include "TextAreaWindow.h"

#include <string>

#include "win32app/Controls.h"
#include "win32app/DesignText.h"

namespace win32app {
namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";

class TEditTextArea : public TTextAreaWindow {
 public:
  explicit TEditTextArea(HWND Handle) : TTextAreaWindow(Handle), FLines(*this) {}

  void Clear() override { SetText({}); }
  // The control keeps its own copy of the text; this is read from it.
  std::u16string_view Text() const override {
    FText.resize(::GetWindowTextLengthW(FHandle));
    const int length = ::GetWindowTextW(FHandle, reinterpret_cast<wchar_t*>(FText.data()),
                                        static_cast<int>(FText.size()) + 1);
    FText.resize(length);
    return FText;
  }
  platform::TStrings& Lines() override { return FLines; }

  void SetText(std::u16string_view Value) {
    const std::wstring text(WideOf(Value));
    ::SetWindowTextW(FHandle, text.c_str());
  }

 private:
  // The lines of the control's text, split at CR LF.
  class TLines : public platform::TStrings {
   public:
    explicit TLines(TEditTextArea& area) : FArea(area) {}
    int Count() const override { return Split().Count(); }
    std::u16string Get(int Index) const override { return Split().Get(Index); }
    // Appends the line and a CR LF, starting a new line first when the text
    // does not end with one.
    void Add(const std::u16string& S) override;
    void Clear() override { FArea.Clear(); }
    void SetText(const std::u16string& Value) override { FArea.SetText(Value); }
    std::u16string Text() const override { return std::u16string(FArea.Text()); }

   protected:
    // Redrawing stays off while lines go in; the control repaints once.
    void SetUpdateState(bool Updating) override {
      ::SendMessageW(FArea.Handle(), WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
      if (!Updating) ::InvalidateRect(FArea.Handle(), nullptr, TRUE);
    }

   private:
    platform::TStringList Split() const {
      platform::TStringList lines;
      lines.SetText(std::u16string(FArea.Text()));
      return lines;
    }
    TEditTextArea& FArea;
  };

  mutable std::u16string FText;
  TLines FLines;
};

void TEditTextArea::TLines::Add(const std::u16string& S) {
  const std::u16string_view text = FArea.Text();
  if (text.empty()) return FArea.SetText(S + std::u16string(kLineBreak));
  std::u16string added = text.ends_with(kLineBreak) ? u"" : std::u16string(kLineBreak);
  (added += S) += kLineBreak;
  const std::wstring wide(WideOf(added));
  const LPARAM end = static_cast<LPARAM>(text.size());
  ::SendMessageW(FArea.Handle(), EM_SETSEL, end, end);
  ::SendMessageW(FArea.Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

}  // namespace

std::unique_ptr<TTextAreaWindow> CreateTextAreaWindow(HWND Parent, const design::Control& Control,
                                                      int Id) {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                ES_WANTRETURN;
  if (Control.scroll_bars == design::ScrollBars::kBoth) style |= WS_HSCROLL;
  HWND edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, 0, 0, 0, 0, Parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                                ::GetModuleHandleW(nullptr), nullptr);
  if (edit == nullptr) RaiseLastError("Cannot create the text area " + std::string(Control.name));
  // No limit but the system's own.
  ::SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  auto area = std::make_unique<TEditTextArea>(edit);
  std::u16string text;
  for (std::u16string_view line : Control.lines) (text += line) += kLineBreak;
  area->SetText(text);
  return area;
}

}  // namespace win32app
