// The main window: the converter, tips and About tabs, the update button and
// Exit.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/win32/Form.h"
#include "app/win32/OpenPictureDialog.h"
#include "app/win32/Shell.h"
#include "app/win32/TextAreaWindow.h"
#include "convert/PictureText.h"
#include "design/Window.h"
#include "platform/win32/Handles.h"

namespace win32app {

class TForm1 : public TForm {
 public:
  TForm1();
  ~TForm1() override;

  // Controls, as laid out; the window owns them.
  HWND Button1;
  HWND Edit_SoftVer;
  HWND Button2;
  HWND PageControl1;
  HWND TabSheet1;
  HWND TabSheet2;
  HWND Label1;
  HWND GroupBox1;
  std::unique_ptr<TTextAreaWindow> Memo1;
  HWND Button3;
  HWND Button4;
  std::unique_ptr<TOpenPictureDialog> OpenPictureDialog1;
  HWND TabSheet3;
  HWND GroupBox2;
  std::unique_ptr<TTextAreaWindow> Memo2;
  HWND Label2;

  // Where the update page and the file manager are opened: the system's
  // shell, or a test's recorder.
  TShell* Shell;

  // The window of the design's control of that name; the name must be one
  // of the table's, of a control on the window.
  HWND ControlHandle(std::string_view Name) const { return FControls.at(Name); }

  void DoCreate() override;
  bool DialogKey(const MSG& Message) override;

  void FormCreate();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  // Memo1's text becomes the Base64 of the clipboard's picture, as for a
  // picked file, when the clipboard holds a picture and no text
  // (ClipboardHoldsPicture); otherwise nothing changes.
  void Memo1PastePicture();
  // Memo1 takes the Base64 text of the file picked in the dialog or dropped
  // on the converter page.
  void EncodePicture(const std::string& FileName);
  // Puts `Form` of Memo1's picture text on the clipboard; nothing when its
  // text is not Base64.
  void Memo1CopyAs(convert::TCopyForm Form);

 private:
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L);
  static LRESULT CALLBACK PageProc(HWND Page, UINT Message, WPARAM W, LPARAM L);
  static void RegisterClasses();
  LRESULT HandleMessage(UINT Message, WPARAM W, LPARAM L);

  void BuildControls();
  HWND Build(const design::Control& Control, HWND Parent, int Id);
  // Places every control and gives it the font, at `dpi`.
  void Layout(UINT dpi);
  void SizeAndCentre();
  void ShowActivePage();
  // Moves the focus along the design's keyboard order.
  void SelectNext(bool Forward);
  // What Memo1's menu adds to the system's edit entries, enabled as things
  // are when it opens.
  std::vector<textarea::TextBufferWindow::MenuEntry> Memo1MenuEntries();

  void OnCommand(HWND Control, UINT Code);
  LRESULT OnNotify(const NMHDR& Header);
  LRESULT OnControlColor(HDC Dc, bool TextArea);
  void OnEraseBackground(HDC Dc);
  void OnActivate(bool Active);
  void OnSetFocus();
  void OnDpiChanged(UINT Dpi, const RECT& Suggested);
  void OnDropFiles(HDROP Drop);
  void OnDestroy();

  UINT FDpi = 96;
  platform::TFont FFont;
  TShell FSystemShell;
  // The control that had the focus when the window was last active.
  HWND FFocused = nullptr;
  std::map<std::string_view, HWND> FControls;
  // The pages in the order of their tabs.
  std::vector<HWND> FPages;
  // The file whose text Memo1 holds, picked or dropped, for the copies'
  // media type where the bytes do not tell it; empty for any other text.
  std::string FPictureFile;
};

// The one main window, set before its create handler runs.
extern TForm1* Form1;

// Set by the window's create handler; kept until the program ends.
extern std::u16string ProductCode;
extern std::u16string ProductTitle;

}  // namespace win32app
